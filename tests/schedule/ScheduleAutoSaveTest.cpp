#include "schedule/ScheduleAutoSave.h"
#include "ScheduleFixtures.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include "schedule/ScheduleFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::test;

namespace {

class ScheduleAutoSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetAppDir(dir.path());
        SetIniName("kiv-monitor.ini");
        write("; operator's notes\r\n[ComPort]\r\nPort = 3\r\n[Speaker]\r\nVol_3=abc\r\n"
              "[Ruang]\r\nRuang1=Lab A\r\nDrs1=90\r\nAwl1=07:30:00\r\nStatus1=1111111\r\n");
        Data_Load(table, 0);
    }
    void write(const QByteArray &bytes)
    {
        QFile f(SettingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes() const
    {
        QFile f(SettingsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    QString saved(const char *key) const
    {
        return Ini_ReadString(IniName(), "Ruang", key, "<none>");
    }
    QTemporaryDir dir;
    SimulatedClock clock{at(7, 0)};
    ScheduleTable table{clock};
    QStringList reports;
};

} // namespace

TEST_F(ScheduleAutoSaveTest, EveryPostedChangeIsInTheFileAtOnce)
{
    ScheduleAutoSave saver(table, [this](const QString &m) { reports << m; });
    const QByteArray untouched = "; operator's notes\r\n[ComPort]\r\nPort = 3\r\n[Speaker]\r\n"
                                 "Vol_3=abc\r\n";

    ScheduleRow r = table.row(0);
    r.drs = 45;
    table.post(0, r);
    EXPECT_EQ(saved("Drs1"), "45");
    EXPECT_TRUE(bytes().startsWith(untouched)) << bytes().toStdString();

    ScheduleRow second = table.row(1);
    second.ruang = "Aula";
    second.sts = true;
    table.post(1, second);
    EXPECT_EQ(saved("Ruang2"), "Aula");
    EXPECT_EQ(saved("Status2"), "1000000");

    // A deleted room is an empty room of its number at once.
    table.remove(1);
    EXPECT_EQ(saved("Ruang2"), "");
    EXPECT_EQ(saved("Ruang1"), "Lab A");
    EXPECT_EQ(saver.savesWritten(), 3);
    EXPECT_TRUE(bytes().startsWith(untouched));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ScheduleAutoSaveTest, ReReadsOfUnchangedRowsWriteNothing)
{
    ScheduleAutoSave saver(table, [this](const QString &m) { reports << m; });
    const QByteArray before = bytes();
    QFile::remove(SettingsPath()); // a write would bring it back
    for (int i = 0; i < table.rowCount(); ++i)
        table.touch(i);
    table.post(0, table.row(0));
    EXPECT_FALSE(QFile::exists(SettingsPath()));
    EXPECT_EQ(saver.savesWritten(), 0);
    write(before);
}

TEST_F(ScheduleAutoSaveTest, AFailingSaveIsReportedOnceUntilOneWorks)
{
    ScheduleAutoSave saver(table, [this](const QString &m) { reports << m; });
    const QByteArray before = bytes();
    // A folder where the file was: nothing can be written there.
    ASSERT_TRUE(QFile::remove(SettingsPath()));
    ASSERT_TRUE(QDir(dir.path()).mkdir("kiv-monitor.ini"));
    for (int drs : {10, 20, 30}) {
        ScheduleRow r = table.row(0);
        r.drs = drs;
        table.post(0, r);
    }
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("kiv-monitor.ini")) << reports[0].toStdString();

    ASSERT_TRUE(QDir(dir.path()).rmdir("kiv-monitor.ini"));
    write(before);
    ScheduleRow r = table.row(0);
    r.drs = 40;
    table.post(0, r);
    EXPECT_EQ(saved("Drs1"), "40");
    EXPECT_EQ(reports.size(), 1);
    EXPECT_EQ(saver.savesWritten(), 1);
}
