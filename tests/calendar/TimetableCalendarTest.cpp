#include "calendar/TimetableCalendar.h"
#include "TimetableFiles.h"
#include "base/Clock.h"
#include "base/ErrorBox.h"
#include "calendar/DayTimetableSwitch.h"
#include "schedule/ScheduleTable.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace kiv;
using namespace kiv::test;

namespace {

const QDate Thursday(2026, 12, 17);

class TimetableCalendarTest : public ::testing::Test
{
protected:
    QString folder() const { return dir.filePath(QStringLiteral("Timetables")); }
    QString settings() const { return dir.filePath(QStringLiteral("kiv.ini")); }

    QTemporaryDir dir;
    TimetableCalendar calendar{folder(), settings()};
    SimulatedClock clock{QDateTime(Thursday, QTime(7, 0))};
    ScheduleTable table{clock};
};

struct SourceCase
{
    const char *name;
    std::vector<const char *> files; // in the Timetables folder; "-" for no folder
    TimetableSource::Kind kind;
    const char *file; // the file read, relative to the temporary folder
    const char *label;
};

void PrintTo(const SourceCase &c, std::ostream *os)
{
    *os << c.name;
}

class SourceForDate : public TimetableCalendarTest, public ::testing::WithParamInterface<SourceCase>
{
};

} // namespace

TEST_P(SourceForDate, DateFileThenWeekdayFileThenTheSettings)
{
    const SourceCase &c = GetParam();
    for (const char *name : c.files)
        if (QByteArray(name) != "-")
            WriteFile(folder() + QLatin1Char('/') + QLatin1String(name), RuangSection({}));
    if (c.files.empty())
        QDir().mkpath(folder());
    const TimetableSource source = calendar.sourceFor(Thursday);
    EXPECT_EQ(source.kind, c.kind);
    EXPECT_EQ(source.path, dir.filePath(QLatin1String(c.file)));
    EXPECT_EQ(source.label, QLatin1String(c.label));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceForDate,
    ::testing::Values(
        SourceCase{"NoFolder", {"-"}, TimetableSource::Kind::General, "kiv.ini", "Jadwal: umum"},
        SourceCase{"EmptyFolder", {}, TimetableSource::Kind::General, "kiv.ini", "Jadwal: umum"},
        SourceCase{"DateFile",
                   {"2026-12-17.ini", "Kamis.ini"},
                   TimetableSource::Kind::Date,
                   "Timetables/2026-12-17.ini",
                   "Jadwal: 2026-12-17"},
        SourceCase{"WeekdayFile",
                   {"2026-12-18.ini", "Kamis.ini", "Senin.ini"},
                   TimetableSource::Kind::Weekday,
                   "Timetables/Kamis.ini",
                   "Jadwal: Kamis"},
        SourceCase{"OtherDatesOnly",
                   {"2026-12-18.ini", "Jumat.ini", "2026-12-7.ini"},
                   TimetableSource::Kind::General,
                   "kiv.ini",
                   "Jadwal: umum"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WeekdayNames, AreTheWindowsIndonesianDayNames)
{
    QStringList names;
    for (int d = 1; d <= 7; ++d)
        names << WeekdayFileName(d);
    EXPECT_EQ(names, (QStringList{"Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu", "Minggu"}));
    EXPECT_EQ(WeekdayFileName(0), QString());
}

TEST_F(TimetableCalendarTest, SaveWritesTheSourcesFileAndKeepsItsOtherLines)
{
    WriteFile(calendar.datePath(Thursday),
              "; typed by the committee\r\n[Ruang]\r\nRuang1=Aula\r\nDrs1=90\r\nAwl1=08.00.00\r\n"
              "Status1=1011111\r\n[Catatan]\r\nOleh=Panitia\r\n");
    const TimetableSource source = calendar.load(Thursday, table);
    ASSERT_EQ(source.kind, TimetableSource::Kind::Date);
    ASSERT_EQ(table.rowCount(), 8);
    ScheduleRow aula = table.row(0);
    EXPECT_EQ(aula.ruang, "Aula");
    EXPECT_EQ(aula.w_awl, TimeOfDay::fromHms(8, 0));
    EXPECT_FALSE(aula.c_pra);
    aula.drs = 100;
    table.post(0, aula);
    calendar.save(source, table);

    const QByteArray saved = ReadFile(calendar.datePath(Thursday));
    EXPECT_TRUE(saved.startsWith("; typed by the committee\r\n[Ruang]\r\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("Drs1=100\r\n"));
    EXPECT_TRUE(saved.contains("[Catatan]\r\nOleh=Panitia\r\n"));
    EXPECT_FALSE(QFileInfo::exists(settings())) << "the settings file was not the source";

    ScheduleTable again(clock);
    calendar.load(Thursday, again);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(again.row(i), table.row(i)) << "room " << i + 1;
}

TEST_F(TimetableCalendarTest, LaterAnnouncementsLookAtDateFilesWeekdaysAndTheSettings)
{
    // Without the folder a day ends as it always did, whatever the settings hold.
    WriteFile(settings(), RuangSection({{1, "Umum", QTime(9, 0), 60, "1111111"}}));
    EXPECT_FALSE(calendar.hasAnnouncementsAfter(Thursday));

    // With it, every date without a file of its own runs the settings' timetable.
    QDir().mkpath(folder());
    EXPECT_TRUE(calendar.hasAnnouncementsAfter(Thursday));

    WriteFile(settings(), "[Ruang]\r\n");
    EXPECT_FALSE(calendar.hasAnnouncementsAfter(Thursday));
    // A holiday ahead announces nothing; a file of today does not count.
    WriteFile(calendar.datePath(Thursday.addDays(2)),
              RuangSection({{1, "Aula", QTime(9, 0), 60, "0111111"}}));
    WriteFile(calendar.datePath(Thursday), RuangSection({{1, "Aula", QTime(9, 0), 60, "1111111"}}));
    EXPECT_FALSE(calendar.hasAnnouncementsAfter(Thursday));
    // A weekday file within the coming week.
    WriteFile(calendar.weekdayPath(Thursday.addDays(6).dayOfWeek()),
              RuangSection({{2, "Lab", QTime(9, 0), 60, "1000001"}}));
    EXPECT_TRUE(calendar.hasAnnouncementsAfter(Thursday));
    QFile::remove(calendar.weekdayPath(Thursday.addDays(6).dayOfWeek()));
    // A date file a month ahead: the exam period after a break.
    WriteFile(calendar.datePath(Thursday.addDays(30)),
              RuangSection({{2, "Lab", QTime(9, 0), 60, "1000001"}}));
    EXPECT_TRUE(calendar.hasAnnouncementsAfter(Thursday));
    EXPECT_FALSE(calendar.hasAnnouncementsAfter(Thursday.addDays(30)));
}

TEST_F(TimetableCalendarTest, TheSwitchLoadsTodayFollowsTheDateAndSavesEditsToTheirSource)
{
    WriteFile(settings(), RuangSection({{1, "Umum", QTime(9, 0), 60, "1111111"}}));
    WriteFile(calendar.datePath(Thursday),
              RuangSection({{1, "Kamis", QTime(8, 0), 90, "1111111"}}));
    DayTimetableSwitch days(calendar, table, clock);
    QSignalSpy switched(&days, &DayTimetableSwitch::timetableSwitched);
    days.start();
    ASSERT_EQ(switched.size(), 1);
    EXPECT_EQ(switched[0][0].toDate(), Thursday);
    EXPECT_EQ(switched[0][1].value<TimetableSource>().label, "Jadwal: 2026-12-17");
    EXPECT_TRUE(switched[0][2].toBool());
    EXPECT_EQ(table.row(0).ruang, "Kamis");

    // An edit of the running timetable lands in its date file only.
    const QByteArray settingsBefore = ReadFile(settings());
    ScheduleRow kamis = table.row(0);
    kamis.drs = 75;
    table.post(0, kamis);
    EXPECT_TRUE(ReadFile(calendar.datePath(Thursday)).contains("Drs1=75"));
    EXPECT_EQ(ReadFile(settings()), settingsBefore);

    // The same date again changes nothing; a step to the next date loads it.
    days.checkDate();
    EXPECT_EQ(switched.size(), 1);
    clock.stepBy(24 * 3600 * 1000);
    days.checkDate();
    ASSERT_EQ(switched.size(), 2);
    EXPECT_EQ(switched[1][1].value<TimetableSource>().label, "Jadwal: umum");
    EXPECT_EQ(table.row(0).ruang, "Umum");
    EXPECT_TRUE(ReadFile(calendar.datePath(Thursday)).contains("Drs1=75"))
        << "loading saved nothing";

    // The general timetable's edits go to the settings' section, as before.
    ScheduleRow umum = table.row(0);
    umum.drs = 45;
    table.post(0, umum);
    EXPECT_TRUE(ReadFile(settings()).contains("Drs1=45"));

    // A step back across midnight, as the clock's owner may set it.
    clock.stepBy(-24 * 3600 * 1000);
    days.checkDate();
    EXPECT_EQ(switched.size(), 3);
    EXPECT_EQ(table.row(0).ruang, "Kamis");
    EXPECT_EQ(table.row(0).drs, 75);
}

TEST_F(TimetableCalendarTest, AnEditThatCannotBeSavedIsToldOnce)
{
    QDir().mkpath(folder());
    WriteFile(calendar.datePath(Thursday),
              RuangSection({{1, "Kamis", QTime(8, 0), 90, "1111111"}}));
    DayTimetableSwitch days(calendar, table, clock);
    QSignalSpy failed(&days, &DayTimetableSwitch::saveFailed);
    days.start();
    // The date file's place is taken by a folder: the replace cannot happen.
    QFile::remove(calendar.datePath(Thursday));
    QDir().mkpath(calendar.datePath(Thursday));
    for (int drs : {70, 71}) {
        ScheduleRow r = table.row(0);
        r.drs = drs;
        table.post(0, r);
    }
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0][0].toString().contains("2026-12-17.ini"))
        << failed[0][0].toString().toStdString();
}

// What automatic mode's worker reads from its own thread: the running
// timetable as it is (an edit its file refused included) for the date it
// holds, any other date's file as it is, and a bad value there without a box,
// which comes when the window loads that date.
TEST_F(TimetableCalendarTest, TheWorkersReaderGivesTheRunningTableForItsDateAndFilesForOthers)
{
    QStringList boxes;
    struct Restore
    {
        MessageHandler previous;
        ~Restore() { SetErrorBoxHandler(previous); }
    } restore{SetErrorBoxHandler([&](const QString &t) { boxes << t; })};
    WriteFile(calendar.datePath(Thursday),
              RuangSection({{1, "Kamis", QTime(8, 0), 90, "1111111"}}));
    WriteFile(calendar.datePath(Thursday.addDays(1)),
              RuangSection({{1, "Jumat", QTime(9, 0), 99999, "1111111"}})); // no valid duration
    DayTimetableSwitch days(calendar, table, clock);
    days.start();
    // The date file's place is taken by a folder: the edit stays in the table only.
    QFile::remove(calendar.datePath(Thursday));
    QDir().mkpath(calendar.datePath(Thursday));
    ScheduleRow edited = table.row(0);
    edited.drs = 80;
    table.post(0, edited);

    QVector<ScheduleRow> thursday, friday;
    std::thread worker([&] {
        thursday = days.reader().rowsOf(Thursday);
        friday = days.reader().rowsOf(Thursday.addDays(1));
    });
    worker.join();
    ASSERT_EQ(thursday.size(), 8);
    EXPECT_EQ(thursday[0].ruang, "Kamis");
    EXPECT_EQ(thursday[0].drs, 80);
    ASSERT_EQ(friday.size(), 8);
    EXPECT_EQ(friday[0].ruang, "Jumat");
    EXPECT_EQ(friday[0].w_awl, TimeOfDay::fromHms(9, 0));
    EXPECT_FALSE(friday[0].drs.has_value());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    clock.stepBy(24 * 3600 * 1000);
    days.checkDate();
    EXPECT_EQ(table.row(0).ruang, "Jumat");
    EXPECT_EQ(boxes.size(), 1);
}
