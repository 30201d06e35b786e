/*
 * Translates the journal's fixed English form into the program's language, at display time only.
 * ShownJournalText maps the stored notes and causes built by JournalTokens back to translated
 * text, by exact match or by pattern. ShownJournalResult and ShownJournalLine rebuild a parsed
 * JournalEntry field by field with translated labels, room names from RoomNamesOf and the
 * milestone's caption. ShownJournalDay applies this to a whole day and hides each announcing line
 * that a later result answers. The token builders and the patterns here must stay word for word in
 * step: a token changed without its pattern falls through and is shown untranslated.
 */
#include "automatic/JournalText.h"

#include "schedule/UpcomingMilestones.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace kiv {

namespace {

// Gives the free functions here a static tr() under the "kiv::JournalText" context, so their
// translations are looked up there.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::JournalText)
};

const QString Separator = QStringLiteral(" | ");

// The sign is dropped here, because clockStepped gives the direction in words: -125000 ms gives "2
// min 5 s". The "N min N s" shape is what stepPattern reads back.
QString durationText(qint64 ms)
{
    const qint64 s = std::abs(ms) / 1000;
    return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
}

QString shownDuration(const QString &minutes, const QString &seconds)
{
    return Texts::tr("%1 mnt %2 dtk").arg(minutes, seconds);
}

QString withLabel(const QString &label, const QString &value)
{
    // An empty value leaves the label standing alone, e.g. "berkas" with no files.
    return value.isEmpty() ? label : label + QLatin1Char(' ') + value;
}

} // namespace

namespace JournalTokens {

QString tooLate(qint64 seconds)
{
    return QStringLiteral("too late (%1 s)").arg(seconds);
}

QString clockStepped(qint64 driftMs)
{
    // A drift of exactly 0 is written as "back".
    return QStringLiteral("clock stepped %1 %2")
        .arg(driftMs > 0 ? QStringLiteral("forward") : QStringLiteral("back"),
             durationText(driftMs));
}

QString clockSteppedAt(qint64 driftMs, const QString &hhmmss)
{
    return clockStepped(driftMs) + QStringLiteral(" at ") + hhmmss;
}

QString fileNotFound(const QString &files)
{
    return QStringLiteral("file not found: ") + files;
}

QString outsideSoundFolder(const QString &files)
{
    return QStringLiteral("outside the sound folder: ") + files;
}

} // namespace JournalTokens

QString ShownJournalText(const QString &stored)
{
    using namespace JournalTokens;
    // Exact tokens are tried first; only texts that match none of them reach the patterns below.
    if (stored == ModeOn)
        return Texts::tr("mode otomatis nyala");
    if (stored == ModeOff)
        return Texts::tr("mode otomatis mati");
    if (stored == CutShortByStop)
        return Texts::tr("terpotong karena dihentikan");
    if (stored == NotRunning)
        return Texts::tr("mode otomatis tidak berjalan");
    if (stored == NoZoneSwitched)
        return Texts::tr("tidak satu zona pun dapat dinyalakan");
    if (stored == WaitingForLaterDate)
        return Texts::tr("tidak ada pengumuman lagi hari ini: menunggu tanggal berikutnya yang "
                         "berjadwal");
    if (stored == UnknownError)
        return Texts::tr("kesalahan tidak dikenal");

    // This pattern mirrors tooLate() word for word; the captured seconds are passed through as
    // digits.
    static const QRegularExpression tooLatePattern(QStringLiteral("^too late \\((\\d+) s\\)$"));
    if (const auto m = tooLatePattern.match(stored); m.hasMatch())
        return Texts::tr("sudah terlambat (%1 dtk)").arg(m.captured(1));
    // The optional " at HH:mm:ss" group covers clockSteppedAt(); for plain clockStepped()
    // captured(4) is empty and no time is added.
    static const QRegularExpression stepPattern(QStringLiteral(
        "^clock stepped (forward|back) (\\d+) min (\\d+) s(?: at (\\d\\d:\\d\\d:\\d\\d))?$"));
    if (const auto m = stepPattern.match(stored); m.hasMatch()) {
        const QString duration = shownDuration(m.captured(2), m.captured(3));
        QString text = m.captured(1) == QLatin1String("forward")
                           ? Texts::tr("jam komputer maju %1").arg(duration)
                           : Texts::tr("jam komputer mundur %1").arg(duration);
        if (!m.captured(4).isEmpty())
            text += QLatin1Char(' ') + Texts::tr("pukul %1").arg(m.captured(4));
        return text;
    }
    // Only the prefix is translated; the file list after it is shown as stored.
    const QString notFound = QStringLiteral("file not found: ");
    if (stored.startsWith(notFound))
        return Texts::tr("berkas tidak ada: %1").arg(stored.mid(notFound.size()));
    const QString outside = QStringLiteral("outside the sound folder: ");
    if (stored.startsWith(outside))
        return Texts::tr("di luar folder Sound: %1").arg(stored.mid(outside.size()));
    // Causes joined by "; " (a missing file and a failed playback together).
    if (stored.contains(QStringLiteral("; "))) {
        QStringList parts = stored.split(QStringLiteral("; "));
        // Each cause is matched on its own, and a part that matches nothing stays as it was told.
        for (QString &part : parts)
            part = ShownJournalText(part);
        return parts.join(QStringLiteral("; "));
    }
    // Anything else, such as a cause reported by the player or the system, is shown as it was
    // stored.
    return stored;
}

QString ShownDoneWord()
{
    return Texts::tr("selesai");
}

QString ShownLateWord()
{
    return Texts::tr("terlambat");
}

QString ShownErrorWord()
{
    return Texts::tr("gagal");
}

QString ShownUnconfirmedWord()
{
    return Texts::tr("tidak terkonfirmasi");
}

QString ShownSkippedWord()
{
    return Texts::tr("dilewati");
}

QString ShownErrorLabel()
{
    return Texts::tr("Gagal");
}

QString ShownJournalResult(const JournalEntry &entry)
{
    using Kind = JournalEntry::Kind;
    switch (entry.kind) {
    case Kind::Announcing:
        return Texts::tr("mulai diumumkan, belum ada hasil");
    case Kind::Done:
        return ShownDoneWord();
    case Kind::Late:
        return Texts::tr("terlambat %1 dtk").arg(entry.lateSeconds);
    case Kind::Error:
        return ShownErrorWord() + QStringLiteral(": ") + ShownJournalText(entry.text);
    case Kind::Unconfirmed: {
        // The stored zones are only trimmed. An empty report reads "tidak ada", as line() writes
        // "nothing".
        const QString reported = entry.zonesConfirmed.trimmed();
        QString text = ShownUnconfirmedWord() + QStringLiteral(": ") +
                       Texts::tr("diminta %1, dilaporkan %2")
                           .arg(entry.zonesAsked.trimmed(),
                                reported.isEmpty() ? Texts::tr("tidak ada") : reported);
        if (entry.lateSeconds > 0)
            text += QStringLiteral(", ") + Texts::tr("terlambat %1 dtk").arg(entry.lateSeconds);
        return text;
    }
    case Kind::Skipped:
        return ShownSkippedWord() + QStringLiteral(": ") + ShownJournalText(entry.text);
    case Kind::Note:
        return ShownJournalText(entry.text);
    }
    return {};
}

RoomNames RoomNamesOf(const QVector<ScheduleRow> &rows)
{
    // A running row overwrites the name, while a row that is switched off only fills an empty
    // slot: rows (5 off "A") then (5 on "B") give "B", and in the other order "B" stays. Of two
    // running rows, the later one wins.
    RoomNames names;
    for (const ScheduleRow &row : rows) {
        // A row without a number, or with a number of 0 or below, names no room.
        const int room = row.no.value_or(0);
        // A room kept twice (an old row switched off beside its new one) is
        // named by the row that runs.
        if (room > 0 && (row.sts || !names.contains(room)))
            names.insert(room, row.ruang);
    }
    return names;
}

QString ShownJournalLine(const JournalEntry &entry, const RoomNames &names)
{
    const QString time = entry.written.toString(QStringLiteral("HH:mm:ss"));
    if (entry.kind == JournalEntry::Kind::Note)
        return time + Separator + ShownJournalResult(entry);
    QStringList rooms;
    for (int room : entry.rooms) {
        // An unknown room gives an empty name from value(), so only its number is shown: "3 Lab"
        // against "3".
        const QString name = names.value(room).trimmed();
        rooms << (name.isEmpty() ? QString::number(room)
                                 : QStringLiteral("%1 %2").arg(room).arg(name));
    }
    // The code (99 ... 190) says nothing to the operator; the timetable's
    // title for the milestone does.
    const QString milestone = MilestoneCaption(entry.index());
    const QString due = entry.due.toString(QStringLiteral("HH:mm"));
    // A milestone without a caption shows only its minute.
    const QStringList parts{time,
                            milestone.isEmpty() ? due : due + QLatin1Char(' ') + milestone,
                            withLabel(Texts::tr("ruang"), rooms.join(QStringLiteral(", "))),
                            withLabel(Texts::tr("diminta"), entry.zonesAsked.trimmed()),
                            withLabel(Texts::tr("dilaporkan"), entry.zonesConfirmed.trimmed()),
                            withLabel(Texts::tr("berkas"), entry.files.join(QStringLiteral(", "))),
                            ShownJournalResult(entry)};
    return parts.join(Separator);
}

QString ShownJournalLine(const QString &line, const QDate &date, const RoomNames &names)
{
    const std::optional<JournalEntry> entry = JournalEntry::parse(line, date);
    return entry ? ShownJournalLine(*entry, names) : line;
}

QStringList ShownJournalDay(const QStringList &lines, const QDate &date, const RoomNames &names)
{
    // All lines are parsed up front, so the look-ahead below reads entries without parsing again.
    QList<std::optional<JournalEntry>> entries;
    entries.reserve(lines.size());
    for (const QString &line : lines)
        entries << JournalEntry::parse(line, date);
    QStringList shown;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<JournalEntry> &entry = entries[i];
        if (!entry) {
            shown << lines[i];
            continue;
        }
        if (entry->kind == JournalEntry::Kind::Announcing) {
            bool answered = false;
            // Only the first later line of the same step decides: a result hides this line, while
            // another announcing line or a skip leaves it shown. Notes and unreadable lines in
            // between are passed over. An "announcing" line at 09:17:00 followed by "done" for the
            // same rooms and minute shows only the done line; one with no later match, as after a
            // power cut, stays and reads "mulai diumumkan, belum ada hasil".
            for (qsizetype j = i + 1; j < entries.size(); ++j) {
                const std::optional<JournalEntry> &next = entries[j];
                if (!next || next->kind == JournalEntry::Kind::Note || !entry->sameStep(*next))
                    continue;
                answered = next->isResult();
                break;
            }
            if (answered)
                continue;
        }
        shown << ShownJournalLine(*entry, names);
    }
    return shown;
}

} // namespace kiv
