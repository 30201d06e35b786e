#pragma once

#include "report/DayReport.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace kiv {

// Where the report of a date is read from.
struct DayReportSources
{
    QDate date;
    QString journalFolder; // holds "YYYY-MM-DD.log"
    QString settingsFile;  // the timetable (section "Ruang")
};

// The day's journal held against the settings file's timetable. A date
// without a journal gives a report that says so; a journal or settings file
// that cannot be read gives nullopt and the reason in *error.
std::optional<DayReport> LoadDayReport(const DayReportSources &sources, const QDateTime &now,
                                       QString *error);

// Writes the report as an A4 PDF with selectable text and embedded fonts.
// The file is replaced whole or not at all. Returns an empty text, or what
// failed with the file named. Needs a QGuiApplication (the offscreen platform
// serves where there is no display).
QString WriteDayReportPdf(const DayReport &report, const QString &pdfPath);

// The report of a date as a PDF, for the command line: as above, and it fails
// when the date has no journal. now tells the milestones still to come from
// those that were missed.
QString WriteDayReportPdf(const QDate &date, const QString &journalFolder,
                          const QString &settingsFile, const QString &pdfPath,
                          const QDateTime &now);

} // namespace kiv
