#pragma once

#include "report/DayReportPdf.h"

#include <QDateTime>
#include <QDialog>

#include <memory>

class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;

namespace kiv {

class DayReportPainter;
class DayReportView;

// The report of a date in a window: its pages in a scroll area, scaled to the
// window's width, with "Simpan PDF" and "Cetak". The file and print dialogs
// are opened without a nested event loop: their answer comes back as a signal.
class DayReportDialog : public QDialog
{
    Q_OBJECT
public:
    // now: the moment the report is made, which tells the milestones still
    // to come from those that were missed.
    DayReportDialog(const DayReportSources &sources, const QDateTime &now,
                    QWidget *parent = nullptr);
    ~DayReportDialog() override;

    // Writes the shown report; an empty text on success, else what failed.
    // The status line says which.
    QString savePdf(const QString &path);
    // Paints the shown report's pages on an A4 printer. False when the
    // printer could not be painted on.
    bool printTo(QPrinter &printer) const;

    QString defaultPdfName() const;

private:
    void chooseFileAndSave();
    void choosePrinterAndPrint();
    void showProblem(const QString &text);

    DayReportSources m_sources;
    std::shared_ptr<const DayReportPainter> m_pages;
    std::unique_ptr<QPrinter> m_printer;
    QScrollArea *m_scroll = nullptr;
    DayReportView *m_view = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_pdfButton = nullptr;
    QPushButton *m_printButton = nullptr;
};

} // namespace kiv
