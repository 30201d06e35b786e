/*
 * Writes the rooms of a timetable CSV into the calendar folder, one date file per date, and
 * reports what was written or why nothing was. importFile checks the path and the size and reads
 * the bytes. importBytes parses them with ReadTimetableCsv, builds a table of ZoneCount rooms for
 * each date and stages every date file as an IniFileEdit before committing any. RunTimetableImport
 * is the command-line front: written dates go to `out`, problems go to `err`, and the result is 0
 * or 1.
 */
#include "calendar/TimetableImport.h"

#include "base/Clock.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "calendar/TimetableCalendar.h"
#include "schedule/ScheduleFile.h"
#include "schedule/ScheduleTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

#include <memory>
#include <vector>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::TimetableImport)
};

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QStringList TimetableImportReport::writtenLines() const
{
    QStringList lines;
    // One line per date in date order, e.g. "2026-12-17: ruang 1, 3".
    for (const Written &w : written) {
        QStringList rooms;
        for (int room : w.rooms)
            rooms << QString::number(room);
        lines << Texts::tr("%1: ruang %2").arg(dateText(w.date), rooms.join(QStringLiteral(", ")));
    }
    return lines;
}

QStringList TimetableImportReport::problemLines() const
{
    QStringList lines;
    // The failure comes first, followed by each CSV problem in the order it was found.
    if (!failure.isEmpty())
        lines << failure;
    for (const CsvProblem &p : problems)
        lines << p.text();
    return lines;
}

TimetableImport::TimetableImport(QString timetablesFolder) : m_folder(std::move(timetablesFolder))
{
}

TimetableImportReport TimetableImport::importFile(const QString &csvPath) const
{
    TimetableImportReport report;
    const QFileInfo info(csvPath);
    if (!info.exists()) {
        report.failure = Texts::tr("%1: berkas tidak ada").arg(csvPath);
        return report;
    }
    // A pipe or a device would be read without end.
    if (!info.isFile()) {
        report.failure = Texts::tr("%1: bukan berkas biasa").arg(csvPath);
        return report;
    }
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly)) {
        report.failure = Texts::tr("%1: tidak dapat dibaca (%2)").arg(csvPath, file.errorString());
        return report;
    }
    // The size is checked on what is read, as the file may grow meanwhile.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (bytes.size() > MaxFileBytes) {
        report.failure = Texts::tr("%1: lebih dari %2 MB, bukan jadwal")
                             .arg(csvPath)
                             .arg(MaxFileBytes / (1024 * 1024));
        return report;
    }
    return importBytes(bytes);
}

TimetableImportReport TimetableImport::importBytes(const QByteArray &bytes) const
{
    TimetableImportReport report;
    const TimetableCsvContent content = ReadTimetableCsv(bytes);
    if (!content.ok()) {
        report.problems = content.problems;
        return report;
    }
    // A file holding only a header has no problems and no dates, so it is reported here instead.
    if (content.dates.empty()) {
        report.failure = Texts::tr("berkas tidak berisi satu baris jadwal pun");
        return report;
    }
    if (!QDir().mkpath(m_folder)) {
        report.failure = Texts::tr("Unable to write to %1").arg(m_folder);
        return report;
    }
    // Only datePath is used, so the settings path is left empty.
    const TimetableCalendar calendar(m_folder, {});
    // Nothing reads the table's derived fields here, so no real clock is needed.
    SimulatedClock noClock(QDateTime(content.dates.begin()->first, QTime(0, 0)));

    // Every file is read before the first is written: a date file that cannot
    // be read stops the import while nothing has changed yet.
    struct Pending
    {
        QDate date;
        QList<int> rooms;
        std::unique_ptr<IniFileEdit> file;
    };
    std::vector<Pending> pending;
    try {
        for (const auto &[date, rooms] : content.dates) {
            ScheduleTable table(noClock);
            QList<int> named;
            // Each date gets every room from 1 to ZoneCount. A room the CSV does not name is saved
            // as a row holding only its number.
            for (int n = 1; n <= ZoneCount; ++n) {
                const auto given = rooms.find(n);
                ScheduleRow row;
                row.no = n;
                if (given != rooms.end()) {
                    // The whole parsed row replaces the default. Its `no` already equals n,
                    // because ReadTimetableCsv sets it to the room number.
                    row = given->second.row;
                    named << n;
                }
                table.append(row);
            }
            // The IniFileEdit constructor can throw Error for a date file it cannot read. That
            // ends the import here, before any commit.
            auto file = std::make_unique<IniFileEdit>(calendar.datePath(date));
            Data_Save(table, *file);
            pending.push_back({date, named, std::move(file)});
        }
    } catch (const Error &e) {
        report.failure = e.message();
        return report;
    }
    // Commits run in date order. On a failure, the dates before it stay written and are listed,
    // and the later ones are never committed.
    for (Pending &p : pending) {
        try {
            p.file->commit();
        } catch (const Error &e) {
            report.failure = e.message();
            return report; // the dates before it are in report.written
        }
        report.written.push_back({p.date, p.rooms, p.file->path()});
    }
    return report;
}

int RunTimetableImport(const QString &csvPath, const QString &timetablesFolder, QTextStream &out,
                       QTextStream &err)
{
    const TimetableImportReport report = TimetableImport(timetablesFolder).importFile(csvPath);
    for (const QString &line : report.writtenLines())
        out << line << Qt::endl;
    if (report.ok())
        return 0;
    if (!report.problems.isEmpty()) {
        QSet<int> badLines;
        for (const CsvProblem &p : report.problems)
            badLines.insert(p.line);
        err << Texts::tr("%1: tidak ada yang ditulis, %2 baris salah:")
                   .arg(csvPath)
                   .arg(badLines.size())
            << Qt::endl;
    }
    for (const QString &line : report.problemLines())
        err << line << Qt::endl;
    // Any failure gives 1, including one after some dates were already written.
    return 1;
}

} // namespace kiv
