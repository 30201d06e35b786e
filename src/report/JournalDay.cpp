#include "report/JournalDay.h"

#include "automatic/AnnouncementJournal.h"
#include "report/DayReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kiv {

namespace {

// Where a journal line begins: its time written and the first separator. In a
// whole line this stands only at its start (free text never holds " | "), so
// anywhere else it is the line written after one that was cut short.
const QRegularExpression &lineStart()
{
    static const QRegularExpression start(QStringLiteral("\\d\\d:\\d\\d:\\d\\d \\| "));
    return start;
}

// finished: the line ended with a line feed, so it was written whole.
void readLine(const QString &line, bool finished, const QDate &date, JournalDay &day)
{
    QList<int> starts;
    for (auto it = lineStart().globalMatch(line); it.hasNext();) {
        const int at = int(it.next().capturedStart());
        if (at > 0)
            starts << at;
    }
    starts << int(line.size());
    int from = 0;
    for (int i = 0; i < starts.size(); ++i) {
        const QString piece = line.mid(from, starts[i] - from).trimmed();
        from = starts[i];
        const bool cut = i + 1 < starts.size() || !finished;
        std::optional<JournalEntry> entry = JournalEntry::parse(piece, date);
        if (entry || cut)
            day.lines.append({std::move(entry), piece, cut});
        else
            day.foreign << piece;
    }
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString MissingJournalText(const QString &path, const QDate &date)
{
    return DayReport::tr("Tidak ada jurnal untuk %1: %2 tidak ada")
        .arg(date.toString(Qt::ISODate), shownPath(path));
}

std::optional<JournalDay> ReadJournalDay(const QString &journalFolder, const QDate &date,
                                         QString *error)
{
    JournalDay day;
    day.path = AnnouncementJournal(QDir(journalFolder).absolutePath()).pathFor(date);
    QFile file(day.path);
    if (!file.exists())
        return day;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = DayReport::tr("Jurnal %1 tidak dapat dibaca: %2")
                     .arg(shownPath(day.path), file.errorString());
        return std::nullopt;
    }
    day.found = true;
    QByteArray bytes = file.readAll();
    // A power cut can leave a run of zero bytes where a line was going.
    bytes.replace('\0', QByteArray());
    const QList<QByteArray> raw = bytes.split('\n');
    for (int i = 0; i < raw.size(); ++i) {
        const QString line = QString::fromUtf8(raw[i]).trimmed();
        if (!line.isEmpty())
            readLine(line, i + 1 < raw.size(), date, day);
    }
    return day;
}

} // namespace kiv
