/*
 * Checks the program's text helpers: date and number formatting after App_SetFormats, the
 * replaceable error-box handler, ExceptionText's closing punctuation, and the ini name and
 * application folder kept by ProgramPaths.
 */
#include "base/Formats.h"
#include "QtPrinters.h"
#include "base/ErrorBox.h"
#include "base/ProgramPaths.h"

#include <gtest/gtest.h>

using namespace kiv;

TEST(Formats, AfterAppSetFormats)
{
    // Must run before the checks. They expect day-month-year dates with dashes and a dot as the
    // thousands separator, so 16384000 becomes 16.384.000.
    App_SetFormats();
    EXPECT_EQ(FormatShortDate(QDate(2019, 12, 14)), "14-12-2019");
    EXPECT_EQ(FormatThousands(2893), "2.893");
    EXPECT_EQ(FormatThousands(16384000), "16.384.000");
    EXPECT_EQ(FormatThousands(0), "0");
    EXPECT_EQ(FormatDateTime("ddd dd-MMM-yyyy", QDateTime(QDate(2026, 12, 15), QTime(9, 5))),
              "Tue 15-Dec-2026");
    EXPECT_EQ(FormatDateTime("hh:mm", QDateTime(QDate(2026, 12, 15), QTime(9, 5))), "09:05");
}

TEST(ErrorBox, HandlerSeesTheTextAndCanBeRestored)
{
    QStringList shown;
    // SetErrorBoxHandler returns the handler it replaced. The test puts that handler back, so
    // later text no longer reaches the lambda.
    auto previous = SetErrorBoxHandler([&](const QString &t) { shown << t; });
    App_ErrorBox("Isi dulu jam-nya");
    SetErrorBoxHandler(previous);
    App_ErrorBox("not recorded");
    EXPECT_EQ(shown, QStringList{"Isi dulu jam-nya"});
}

TEST(ErrorBox, ExceptionTextAddsOneFullStop)
{
    EXPECT_EQ(ExceptionText("'abc' is not a valid integer value"),
              "'abc' is not a valid integer value.");
    // Text that already ends in a full stop is left as it is.
    EXPECT_EQ(ExceptionText("Done."), "Done.");
}

TEST(ProgramPaths, IniNameReplacesTheExtension)
{
    EXPECT_EQ(IniNameFor("/opt/kiv/kiv-monitor"), "kiv-monitor.ini");
    EXPECT_EQ(IniNameFor("C:/Kiv/Kiv2_P.exe"), "Kiv2_P.ini");
    // AppDir adds a trailing slash to the folder it was given.
    SetAppDir("/tmp/x");
    EXPECT_EQ(AppDir(), "/tmp/x/");
}
