/*
 * Turns a day's journal and the settings file's timetable into a report, and writes a report as a
 * PDF. LoadDayReport reads the journal first and then the timetable, and DayReport::build combines
 * them. Either read failing gives nullopt, with the reason in *error. WriteDayReportPdf paints
 * through a QPdfWriter into a QSaveFile, so the file at pdfPath changes only when commit succeeds.
 * The date overload chains the two, and also fails when the date has no journal.
 */
#include "report/DayReportPdf.h"

#include "base/Error.h"
#include "report/DayReportPainter.h"
#include "report/JournalDay.h"
#include "report/ReportTimetable.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

namespace kiv {

std::optional<DayReport> LoadDayReport(const DayReportSources &sources, const QDateTime &now,
                                       QString *error)
{
    const std::optional<JournalDay> journal =
        ReadJournalDay(sources.journalFolder, sources.date, error);
    if (!journal)
        return std::nullopt;
    ReportTimetable timetable;
    try {
        // ReadTimetable throws Error; catching it here gives the caller the same
        // nullopt-and-reason it gets when the journal cannot be read.
        timetable = ReadTimetable(sources.settingsFile);
    } catch (const Error &e) {
        *error = e.message();
        return std::nullopt;
    }
    return DayReport::build(sources.date, *journal, timetable, now);
}

QString WriteDayReportPdf(const DayReport &report, const QString &pdfPath)
{
    // Laying out measures text, which needs a QGuiApplication; a plain QCoreApplication gets this
    // message instead of a crash while painting.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return DayReportPainter::tr("PDF hanya dapat dibuat oleh program berjendela "
                                    "(QT_QPA_PLATFORM=offscreen pun cukup)");
    const QString shown = QDir::toNativeSeparators(QFileInfo(pdfPath).absoluteFilePath());
    QSaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly))
        return DayReportPainter::tr("%1 tidak dapat ditulis: %2").arg(shown, file.errorString());
    {
        // The writer lives only inside this block, so it is destroyed before the file is
        // committed.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Kiv Monitor ") + report.programVersion);
        writer.setTitle(
            DayReportPainter::tr("Laporan Harian %1").arg(report.date.toString(Qt::ISODate)));
        if (!DayReportPainter(report).paintDocument(writer))
            return DayReportPainter::tr("%1 tidak dapat ditulis: PDF-nya gagal digambar")
                .arg(shown);
    }
    // Returning before this point leaves the QSaveFile uncommitted, so a failed paint discards the
    // new content and leaves any earlier file at pdfPath as it was.
    if (!file.commit())
        return DayReportPainter::tr("%1 tidak dapat ditulis: %2").arg(shown, file.errorString());
    return QString();
}

QString WriteDayReportPdf(const QDate &date, const QString &journalFolder,
                          const QString &settingsFile, const QString &pdfPath, const QDateTime &now)
{
    QString error;
    const std::optional<DayReport> report =
        LoadDayReport({date, journalFolder, settingsFile}, now, &error);
    if (!report)
        return error;
    // A date without a journal still builds a report that says so; the command line counts it as a
    // failure instead.
    if (!report->journalFound)
        return MissingJournalText(report->journalPath, date);
    return WriteDayReportPdf(*report, pdfPath);
}

} // namespace kiv
