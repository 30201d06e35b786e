/*
 * A dialog that shows a day's report and saves it as a PDF or sends it to a printer. The
 * constructor loads the report once and wraps it in a shared DayReportPainter, which the view
 * paints from and which saving and printing also use. When loading fails, the status label holds
 * the reason and both action buttons are disabled, so later calls to savePdf and printTo find
 * m_pages empty. The file, print and message dialogs are opened with open() and delete themselves
 * on close. The work runs in slots once a choice is made.
 */
#include "report/dialogs/DayReportDialog.h"

#include "report/DayReportPainter.h"
#include "report/dialogs/DayReportView.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace kiv {

DayReportDialog::DayReportDialog(const DayReportSources &sources, const QDateTime &now,
                                 QWidget *parent)
    : QDialog(parent), m_sources(sources)
{
    setObjectName(QStringLiteral("report_dlg"));
    setWindowTitle(
        tr("Laporan Harian %1").arg(sources.date.toString(QStringLiteral("dd-MM-yyyy"))));
    resize(860, 900);

    auto *layout = new QVBoxLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("report_scroll"));
    m_scroll->setWidgetResizable(true);
    // Always there, so the page width does not jump when the pages grow taller
    // than the window.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No horizontal bar: the view is resized to the viewport's width, and each page fills the
    // width it is given.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view = new DayReportView;
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("report_lbl_Status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);

    auto *buttons = new QDialogButtonBox(this);
    m_pdfButton = buttons->addButton(tr("Simpan PDF"), QDialogButtonBox::ActionRole);
    m_pdfButton->setObjectName(QStringLiteral("report_btn_Pdf"));
    m_printButton = buttons->addButton(tr("Cetak"), QDialogButtonBox::ActionRole);
    m_printButton->setObjectName(QStringLiteral("report_btn_Print"));
    QPushButton *close = buttons->addButton(tr("Tutup"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("report_btn_Close"));
    layout->addWidget(buttons);
    connect(m_pdfButton, &QPushButton::clicked, this, &DayReportDialog::chooseFileAndSave);
    connect(m_printButton, &QPushButton::clicked, this, &DayReportDialog::choosePrinterAndPrint);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QString error;
    if (std::optional<DayReport> report = LoadDayReport(sources, now, &error)) {
        // The painter lays the report out once here. m_pages stays null when loading failed, and
        // the other methods test it before doing anything.
        m_pages = std::make_shared<const DayReportPainter>(std::move(*report));
        m_view->setReport(m_pages);
    } else {
        m_status->setText(tr("Laporan tidak dapat dibuat: %1").arg(error));
        m_pdfButton->setEnabled(false);
        m_printButton->setEnabled(false);
    }
}

DayReportDialog::~DayReportDialog() = default;

QString DayReportDialog::defaultPdfName() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(
        QStringLiteral("Laporan-Harian-%1.pdf").arg(m_sources.date.toString(Qt::ISODate)));
}

QString DayReportDialog::savePdf(const QString &path)
{
    // With no report, the status label already holds the load failure, so that text is returned as
    // the error and the caller reports a non-empty failure.
    if (!m_pages)
        return m_status->text();
    // The PDF gets a fresh painter built from the same report, drawn on the PDF writer rather than
    // reusing this painter's layout.
    const QString error = WriteDayReportPdf(m_pages->report(), path);
    // The outcome goes to the status label either way; chooseFileAndSave also shows a box on
    // failure.
    m_status->setText(error.isEmpty() ? tr("Tersimpan: %1").arg(QDir::toNativeSeparators(path))
                                      : tr("PDF tidak tersimpan: %1").arg(error));
    return error;
}

bool DayReportDialog::printTo(QPrinter &printer) const
{
    if (!m_pages)
        return false;
    // These run after the print dialog was accepted, so they override any page size or orientation
    // chosen there: the report is always A4 portrait.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // The pages bring their own margins, wider than any printer's own.
    printer.setFullPage(true);
    printer.setDocName(windowTitle());
    return m_pages->paintDocument(printer);
}

void DayReportDialog::showProblem(const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("report_box_Problem"));
    // The box deletes itself once closed; open() shows it window-modal without blocking this
    // method.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void DayReportDialog::chooseFileAndSave()
{
    auto *dialog = new QFileDialog(this, tr("Simpan laporan sebagai PDF"), defaultPdfName(),
                                   tr("Dokumen PDF (*.pdf)"));
    dialog->setObjectName(QStringLiteral("report_dlg_SavePdf"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // fileSelected fires only when the user accepts a name. The default suffix turns a name typed
    // without an extension into one ending in ".pdf".
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        const QString error = savePdf(path);
        if (!error.isEmpty())
            showProblem(tr("PDF tidak tersimpan.\n%1").arg(error));
    });
    dialog->open();
}

void DayReportDialog::choosePrinterAndPrint()
{
    // Created on the first print and kept, so the printer and the settings chosen in the dialog
    // carry over to the next print from this dialog.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    auto *dialog = new QPrintDialog(m_printer.get(), this);
    dialog->setObjectName(QStringLiteral("report_dlg_Print"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this] {
        // printTo returns false when there is no report or when the printer cannot be painted on.
        if (printTo(*m_printer))
            m_status->setText(tr("Laporan dikirim ke pencetak %1.").arg(m_printer->printerName()));
        else
            showProblem(tr("Laporan tidak dapat dicetak."));
    });
    dialog->open();
}

} // namespace kiv
