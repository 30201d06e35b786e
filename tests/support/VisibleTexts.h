#pragma once

// What a page shows a person, and the words that give away the wrong
// language in it: for the tests that build a page or the window under each
// language.

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

namespace kiv::test {

// Words that give away an English text in the Indonesian window, and the
// reverse. Names that stay in both (file names, "Config", "Baud rate", the
// program's name) are on neither list.
inline const QStringList EnglishWords = {
    "Save",     "Print",   "Close",  "Delete",    "Copy",     "Import",  "Clear",   "Room",
    "Rooms",    "Start",   "Begin",  "End",       "Duration", "minutes", "Device",  "Report",
    "Daily",    "Result",  "Time",   "Journal",   "Timeline", "Summary", "Page",    "late",
    "done",     "skipped", "failed", "none",      "nothing",  "unknown", "holiday", "timetable",
    "December", "Monday",  "Sunday", "automatic", "error",
};
inline const QStringList IndonesianWords = {
    "Simpan", "Cetak",  "Tutup",     "Hapus",     "Salin",     "Impor",  "Kosongkan", "Ruang",
    "Mulai",  "Durasi", "menit",     "Perangkat", "Laporan",   "Harian", "Hasil",     "Waktu",
    "Jurnal", "Garis",  "Ringkasan", "Halaman",   "terlambat", "tepat",  "gagal",     "dilewati",
    "tidak",  "libur",  "jadwal",    "Desember",  "Senin",     "Minggu", "otomatis",  "tanggal",
};

// Every text the page shows a person: captions, labels, buttons, column
// titles, tooltips and the placeholders of its fields.
inline QStringList visibleTexts(QWidget &root)
{
    QStringList texts{root.windowTitle(), root.toolTip()};
    for (QWidget *w : root.findChildren<QWidget *>()) {
        texts << w->toolTip() << w->statusTip() << w->whatsThis();
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        if (auto *box = qobject_cast<QGroupBox *>(w))
            texts << box->title();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            texts << edit->placeholderText();
        if (auto *header = qobject_cast<QHeaderView *>(w); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation()).toString();
    }
    texts.removeAll(QString());
    return texts;
}

// The words of list that texts hold as whole words.
inline QStringList wordsFound(const QStringList &texts, const QStringList &list)
{
    QStringList found;
    for (const QString &word : list) {
        const QRegularExpression whole(QStringLiteral("\\b%1\\b").arg(word));
        for (const QString &text : texts)
            if (whole.match(text).hasMatch())
                found << word + QStringLiteral(" in \"") + text + QLatin1Char('"');
    }
    return found;
}

} // namespace kiv::test
