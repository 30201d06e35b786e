#pragma once

#include "automatic/JournalEntry.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

// One line of a day's journal file as a report reads it.
struct JournalLine
{
    // Empty when the line does not read as one of the journal's: only a line
    // that was cut short is kept so.
    std::optional<JournalEntry> entry;
    QString text;     // the line as it stands in the file
    bool cut = false; // a power cut left it unfinished; what it says may be cut short
};

// A day's journal file, read for a report.
struct JournalDay
{
    QString path;
    bool found = false;       // the file exists; a day without one has no lines
    QList<JournalLine> lines; // in the order written
    QStringList foreign;      // whole lines that are not this version's journal lines
};

// Reads the journal file of a date from the journal folder; a date without
// one gives a day that was not found. A line cut short by a power cut is kept
// as such: the journal appends the next line straight after it, so it is split
// off from that one. Returns nullopt, with the reason naming the file in
// *error, when the file cannot be read.
std::optional<JournalDay> ReadJournalDay(const QString &journalFolder, const QDate &date,
                                         QString *error);

// "Tidak ada jurnal untuk 2026-12-15: /.../Journal/2026-12-15.log tidak ada".
QString MissingJournalText(const QString &path, const QDate &date);

} // namespace kiv
