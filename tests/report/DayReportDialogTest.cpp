#include "report/dialogs/DayReportDialog.h"
#include "QtPrinters.h"
#include "ReportFixtures.h"
#include "report/dialogs/DayReportView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::test;

namespace {

class DayReportDialogTest : public ::testing::Test
{
protected:
    DayReportDialogTest() { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    template <typename T> T *find(const char *name)
    {
        T *child = dialog.findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(child) << name;
        return child;
    }

    void showAt(int width, int height)
    {
        dialog.resize(width, height);
        dialog.show();
        dialog.layout()->activate();
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }

    FixtureFolder folder;
    DayReportDialog dialog{{FixtureDay, folder.journalFolder(), folder.settingsFile()},
                           FixtureNow()};
};

} // namespace

TEST_F(DayReportDialogTest, OffersSavingAndPrintingInIndonesian)
{
    EXPECT_EQ(find<QPushButton>("report_btn_Pdf")->text(), QStringLiteral("Simpan PDF"));
    EXPECT_EQ(find<QPushButton>("report_btn_Print")->text(), QStringLiteral("Cetak"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Laporan Harian 15-12-2026"));
    EXPECT_TRUE(find<QPushButton>("report_btn_Pdf")->isEnabled());
}

// The pages fill the window's width: a wider window shows a larger picture,
// and the scroll area reaches the end of the last page.
TEST_F(DayReportDialogTest, ThePictureScalesWithTheWindow)
{
    auto *view = find<DayReportView>("report_view");
    showAt(600, 700);
    const qreal narrow = view->pageRect(0).width();
    showAt(1200, 700);
    const qreal wide = view->pageRect(0).width();
    EXPECT_GT(narrow, 400);
    EXPECT_GT(wide, narrow + 500);
    EXPECT_NEAR(view->pageRect(0).height() / wide, 297.0 / 210.0, 0.01);
    EXPECT_GE(view->height(), int(view->pageRect(0).bottom()));
}

// "Simpan PDF" asks for a file and writes the report there.
TEST_F(DayReportDialogTest, SavePdfAsksForAFileAndWritesIt)
{
    showAt(800, 700);
    QTest::mouseClick(find<QPushButton>("report_btn_Pdf"), Qt::LeftButton);
    auto *fileDialog = find<QFileDialog>("report_dlg_SavePdf");
    ASSERT_TRUE(fileDialog);
    EXPECT_TRUE(fileDialog->selectedFiles().value(0).endsWith("Laporan-Harian-2026-12-15.pdf"));
    const QString pdf = folder.path(QStringLiteral("dipilih.pdf"));
    fileDialog->selectFile(pdf);
    static_cast<QDialog *>(fileDialog)->accept(); // QFileDialog::accept, as its Save button does
    ASSERT_TRUE(QFile::exists(pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    EXPECT_TRUE(find<QLabel>("report_lbl_Status")->text().contains(QStringLiteral("Tersimpan")));
}

// What "Cetak" sends to the printer is the same pages, A4.
TEST_F(DayReportDialogTest, PrintsTheSamePagesOnA4)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = folder.path(QStringLiteral("cetak.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(dialog.printTo(printer));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_TRUE(printer.fullPage());
}

// A journal that cannot be read (here a folder where the file should be, which
// not even root can read as a file) leaves nothing to save or print, and the
// window says why, naming it.
TEST(DayReportDialogProblemTest, AnUnreadableJournalIsExplained)
{
    FixtureFolder folder(nullptr);
    const QString journal = folder.journalFolder() + QStringLiteral("/2026-12-15.log");
    ASSERT_TRUE(QDir().mkpath(journal));
    DayReportDialog dialog({FixtureDay, folder.journalFolder(), folder.settingsFile()},
                           FixtureNow());
    EXPECT_FALSE(dialog.findChild<QPushButton *>("report_btn_Pdf")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton *>("report_btn_Print")->isEnabled());
    const QString status = dialog.findChild<QLabel *>("report_lbl_Status")->text();
    EXPECT_TRUE(status.contains(journal)) << status.toStdString();
}
