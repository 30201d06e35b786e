#pragma once

#include "calendar/TimetableCsv.h"

#include <QDate>
#include <QList>
#include <QString>

class QTextStream;

namespace kiv {

// What an import did: the dates written with their rooms, or why nothing was.
struct TimetableImportReport
{
    struct Written
    {
        QDate date;
        QList<int> rooms;
        QString path;
    };
    QList<Written> written;
    QList<CsvProblem> problems; // bad lines: nothing was written
    QString failure;            // the file could not be read or a date not written

    bool ok() const { return problems.isEmpty() && failure.isEmpty(); }
    // One line per date written: "2026-12-17: ruang 1, 2, 3".
    QStringList writtenLines() const;
    // The failure, then every bad line.
    QStringList problemLines() const;
};

// Brings a timetable CSV (see ReadTimetableCsv) into the calendar folder:
// every date the file names gets a date file holding exactly the file's rooms
// for it (the other rooms empty); other dates are not touched. Nothing is
// written when any line is bad.
class TimetableImport
{
public:
    // Spreadsheets of an exam period stay far below this; anything larger is
    // not such a file.
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

    explicit TimetableImport(QString timetablesFolder);

    TimetableImportReport importFile(const QString &csvPath) const;
    TimetableImportReport importBytes(const QByteArray &bytes) const;

private:
    QString m_folder;
};

// "kiv-monitor --import-timetables FILE.csv": prints the dates and rooms
// written and returns 0, or prints every bad line to err and returns 1.
int RunTimetableImport(const QString &csvPath, const QString &timetablesFolder, QTextStream &out,
                       QTextStream &err);

} // namespace kiv
