#pragma once

#include "schedule/ScheduleRow.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <map>

namespace kiv {

// One bad line of a timetable CSV: where it is and what is wrong with it.
struct CsvProblem
{
    int line = 0;       // 1 = the header
    int column = 0;     // 1-based; 0 when the whole line is meant
    QString columnName; // the header's name of that column, empty with column 0
    QString reason;

    // "Baris 4, kolom 2 (Ruang): ..."
    QString text() const;
};

// What a CSV file gives: per date, the rooms by number, each with its line.
struct TimetableCsvContent
{
    struct Room
    {
        int line = 0;
        ScheduleRow row; // no = the room number
    };
    std::map<QDate, std::map<int, Room>> dates;
    QList<CsvProblem> problems;

    bool ok() const { return problems.isEmpty(); }
};

// Reads a timetable prepared in a spreadsheet: a header line naming the
// columns Tanggal, Ruang, Nama, Mulai, Durasi and optionally Status, in any
// order, separated by ";" or "," (whichever the header uses), then one room of
// one date per line. Fields may be quoted as spreadsheets quote them. UTF-8
// with or without a byte-order mark, or Windows-1252.
//
//   Tanggal  2026-12-17, 17-12-2026 or 17/12/2026
//   Ruang    1 to 8, once per date
//   Nama     the room's name, 1 to RoomNameMaxLength characters
//   Mulai    07:30 or 07.30 (midnight is no start)
//   Durasi   minutes, 1 to 600
//   Status   seven "1"/"0" as the timetable file keeps them; empty: "1111111"
//
// Lines without any text are passed over. Every other line that breaks a rule
// is named in `problems`, each column at fault once.
TimetableCsvContent ReadTimetableCsv(const QByteArray &bytes);

// The text of a CSV file: a byte-order mark and valid UTF-8 read as UTF-8,
// anything else as Windows-1252 (a spreadsheet's "CSV" on Windows).
QString DecodeCsvText(const QByteArray &bytes);

constexpr int CsvMaxDuration = 600;

} // namespace kiv
