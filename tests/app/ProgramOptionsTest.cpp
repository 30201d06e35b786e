/*
 * Exercises the command-line parser, the laying of demo data and demo settings, and the demo's
 * help text. ParseProgramOptions is run over a table of argument lists, each giving the expected
 * action, folders, exit code and a fragment of the message text. LayDemoData and LayDemoSettings
 * are run against temporary folders; they return an empty string on success or a message naming
 * what failed. The settings cases are read back key by key with Ini_ReadString, and one test loads
 * the laid timetable through Data_Load into a ScheduleTable. DemoDataFolderFor and DemoLaidText
 * are checked on their text alone.
 */
#include "app/ProgramOptions.h"
#include "QtPrinters.h"
#include "base/Clock.h"
#include "base/IniFile.h"
#include "schedule/ScheduleFile.h"
#include "schedule/ScheduleTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace kiv;
using Action = ProgramOptions::Action;

namespace {

// One command line and what parsing it must give. Every Error case expects exit code 2 and every
// other case 0.
struct OptionsCase
{
    const char *name;
    QStringList arguments; // after the program file
    Action action;
    const char *dataDir;
    const char *demoDir;
    int exitCode;
    const char *inText;
};

class ProgramOptionsTest : public ::testing::TestWithParam<OptionsCase>
{
};

TEST_P(ProgramOptionsTest, ReadsTheCommandLine)
{
    const OptionsCase &c = GetParam();
    // The program path is prepended, so each case's arguments follow it as they would on a real
    // command line.
    const ProgramOptions options =
        ParseProgramOptions(QStringList{QStringLiteral("/usr/bin/kiv-monitor")} + c.arguments);
    EXPECT_EQ(int(options.action), int(c.action));
    EXPECT_EQ(options.dataDir, QString::fromUtf8(c.dataDir));
    EXPECT_EQ(options.demoDir, QString::fromUtf8(c.demoDir));
    EXPECT_EQ(options.exitCode, c.exitCode);
    // The full text is printed on failure. An empty fragment is contained in any QString, so the
    // cases that give "" check nothing about the text.
    EXPECT_TRUE(options.text.contains(QString::fromUtf8(c.inText))) << options.text.toStdString();
    // The language only where the command line names one.
    EXPECT_EQ(options.language.has_value(),
              c.arguments.contains(QStringLiteral("--lang")) && c.action != Action::Error);
    // Only the ReportWithData case reaches this branch, and its date and file are the ones
    // compared here.
    if (c.action == Action::Report) {
        EXPECT_EQ(options.reportDate, QDate(2026, 12, 15));
        EXPECT_EQ(options.reportFile, QStringLiteral("a.pdf"));
    }
}

// Each instance is named after its case's name field, so a failure names the command line that
// broke.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramOptionsTest,
    ::testing::Values(
        OptionsCase{"Nothing", {}, Action::Run, "", "", 0, ""},
        OptionsCase{"Data", {"--data", "/srv/kiv"}, Action::Run, "/srv/kiv", "", 0, ""},
        OptionsCase{"DataWithEquals", {"--data=/srv/kiv"}, Action::Run, "/srv/kiv", "", 0, ""},
        OptionsCase{"Demo", {"--demo", "/tmp/d"}, Action::Demo, "", "/tmp/d", 0, ""},
        OptionsCase{"Help", {"--help"}, Action::Help, "", "", 0, "--demo <DIR>"},
        OptionsCase{"ShortHelp", {"-h"}, Action::Help, "", "", 0, "--data <DIR>"},
        OptionsCase{"Version", {"--version"}, Action::Version, "", "", 0, "Kiv Monitor "},
        OptionsCase{"Unknown",
                    {"--bogus"},
                    Action::Error,
                    "",
                    "",
                    2,
                    "kiv-monitor: Unknown option 'bogus'.\nLihat 'kiv-monitor --help'"},
        OptionsCase{"MissingValue", {"--data"}, Action::Error, "", "", 2, "--data"},
        OptionsCase{"EmptyValue", {"--data="}, Action::Error, "", "", 2, "--data perlu sebuah folder"},
        OptionsCase{"Stray", {"file.ini"}, Action::Error, "", "", 2, "'file.ini'"},
        OptionsCase{"DataAndDemo",
                    {"--data", "a", "--demo", "b"},
                    Action::Error,
                    "",
                    "",
                    2,
                    "tidak dapat digabung"},
        OptionsCase{"ReportWithData",
                    {"--data", "/srv/kiv", "--report", "2026-12-15", "a.pdf"},
                    Action::Report,
                    "/srv/kiv",
                    "",
                    0,
                    ""},
        OptionsCase{"ReportBadDate",
                    {"--report", "15-12-2026", "a.pdf"},
                    Action::Error,
                    "",
                    "",
                    2,
                    "--report perlu tanggal berbentuk YYYY-MM-DD, bukan '15-12-2026'"},
        OptionsCase{"ReportWithoutFile",
                    {"--report", "2026-12-15"},
                    Action::Error,
                    "",
                    "",
                    2,
                    "--report perlu satu berkas PDF sesudah tanggal"},
        OptionsCase{"ImportTimetables",
                    {"--data", "/srv/kiv", "--import-timetables", "w.csv"},
                    Action::ImportTimetables,
                    "/srv/kiv",
                    "",
                    0,
                    ""},
        OptionsCase{"ImportWithReport",
                    {"--import-timetables", "w.csv", "--report", "2026-12-15", "a.pdf"},
                    Action::Error,
                    "",
                    "",
                    2,
                    "tidak dapat digabung"},
        OptionsCase{"ReportTwoFiles",
                    {"--report", "2026-12-15", "a.pdf", "b.pdf"},
                    Action::Error,
                    "",
                    "",
                    2,
                    "--report perlu satu berkas PDF sesudah tanggal"},
        OptionsCase{"Headless", {"--headless"}, Action::Headless, "", "", 0, ""},
        OptionsCase{"HeadlessWithData",
                    {"--headless", "--data", "/srv/kiv"},
                    Action::Headless,
                    "/srv/kiv",
                    "",
                    0,
                    ""},
        OptionsCase{"HeadlessWithDemo",
                    {"--headless", "--demo", "/tmp/d"},
                    Action::Error,
                    "",
                    "/tmp/d",
                    2,
                    "--headless tidak dapat digabung"},
        OptionsCase{"HelpNamesHeadless", {"--help"}, Action::Help, "", "", 0, "--headless"},
        OptionsCase{"Lang", {"--lang", "en", "--headless"}, Action::Headless, "", "", 0, ""},
        OptionsCase{"LangUnknown",
                    {"--lang", "fr"},
                    Action::Error,
                    "",
                    "",
                    2,
                    "--lang: bahasa \"fr\" tidak dikenal"}),
    [](const ::testing::TestParamInfo<OptionsCase> &info) { return info.param.name; });

// Builds a demo source under a temporary root: a store file and a Sound folder with a nested
// subfolder, so that laying the data must recurse.
class DemoDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // mkpath creates share/demo, Sound and sub in one call, so the writes below find their
        // folders.
        ASSERT_TRUE(QDir().mkpath(at("share/demo/Sound/sub")));
        write("share/demo/Kiv.db3", "demo store");
        write("share/demo/Sound/bel.mp3", "bell");
        write("share/demo/Sound/sub/x.mp3", "x");
    }
    // Every path in these tests is relative to the temporary root, which is removed together with
    // the fixture.
    QString at(const char *relative) const { return root.filePath(QString::fromLatin1(relative)); }
    // An ASSERT inside this void helper ends only the helper, not the test, when the file cannot
    // be opened.
    void write(const char *relative, const QByteArray &bytes) const
    {
        QFile file(at(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened reads as the marker "<missing>", so its absence can be compared
    // as text.
    QByteArray read(const char *relative) const
    {
        QFile file(at(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir root;
};

TEST_F(DemoDataTest, LaysStoreAndSoundsIntoANewFolder)
{
    // The target folder does not exist beforehand. Success is an empty message, and every file,
    // the nested one included, arrives with its bytes.
    EXPECT_EQ(LayDemoData(at("share/demo"), at("exam/day1")), QString());
    EXPECT_EQ(read("exam/day1/Kiv.db3"), "demo store");
    EXPECT_EQ(read("exam/day1/Sound/bel.mp3"), "bell");
    EXPECT_EQ(read("exam/day1/Sound/sub/x.mp3"), "x");
}

// The operator's own store and sounds are never overwritten.
TEST_F(DemoDataTest, KeepsWhatTheFolderAlreadyHolds)
{
    // With the target's Sound folder already present, nothing is copied into it, and the existing
    // store keeps its bytes.
    ASSERT_TRUE(QDir().mkpath(at("exam/Sound")));
    write("exam/Kiv.db3", "own store");
    EXPECT_EQ(LayDemoData(at("share/demo"), at("exam")), QString());
    EXPECT_EQ(read("exam/Kiv.db3"), "own store");
    EXPECT_EQ(read("exam/Sound/bel.mp3"), "<missing>");
}

TEST_F(DemoDataTest, MissingDemoDataIsNamed)
{
    // The message contains the missing source path, and the target folder is not created when
    // there is nothing to lay.
    const QString failure = LayDemoData(at("nowhere"), at("exam"));
    EXPECT_TRUE(failure.contains(at("nowhere"))) << failure.toStdString();
    EXPECT_FALSE(QFileInfo::exists(at("exam")));
}

TEST(DemoDataFolder, SitsInShareBesideBin)
{
    // The result is share/kiv-monitor/demo under the bin folder's parent, and a trailing slash on
    // the bin path gives the same result.
    EXPECT_EQ(DemoDataFolderFor(QStringLiteral("/usr/bin")),
              QStringLiteral("/usr/share/kiv-monitor/demo"));
    EXPECT_EQ(DemoDataFolderFor(QStringLiteral("/work/build/bin/")),
              QStringLiteral("/work/build/share/kiv-monitor/demo"));
}

// --- The demo's settings ----------------------------------------------------

struct IniValue
{
    const char *section;
    const char *key;
    const char *value; // "" = absent or empty
};

struct DemoSettingsCase
{
    const char *name;
    const char *before; // the file's text; nullptr = no file
    std::vector<IniValue> after;
};

class DemoSettingsTest : public ::testing::TestWithParam<DemoSettingsCase>
{
protected:
    // Each parameter gets a fresh folder, so no case sees another case's file.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString ini() const { return folder.filePath(QStringLiteral("kiv-monitor.ini")); }
    // Reads the whole file for the failure output, or the marker "<missing>" when it cannot be
    // opened.
    QByteArray bytes() const
    {
        QFile file(ini());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir folder;
};

// The link written into ComPort/Device; the expected values use the same text.
const char *const Link = "/run/demo/ttyKIV";

TEST_P(DemoSettingsTest, LaysOnlyWhatTheFileLacks)
{
    const DemoSettingsCase &c = GetParam();
    // A null before leaves no file at all, for the case where the writer must create one.
    if (c.before) {
        QFile file(ini());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.before);
    }
    // An empty return means success. The values are read back with an empty default, so an absent
    // key and an empty one both read as "".
    EXPECT_EQ(LayDemoSettings(ini(), QString::fromLatin1(Link)), QString());
    for (const IniValue &v : c.after)
        EXPECT_EQ(
            Ini_ReadString(ini(), QString::fromLatin1(v.section), QString::fromLatin1(v.key), {}),
            QString::fromUtf8(v.value))
            << "[" << v.section << "] " << v.key << "\n"
            << bytes().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, DemoSettingsTest,
                         ::testing::Values(
                             // A new file: the first-run values, the controller's rate, the
                             // simulator's link and three active rooms without a start.
                             DemoSettingsCase{"NoFile",
                                              nullptr,
                                              {{"ComPort", "Port", "1"},
                                               {"ComPort", "BaudRate", "38400"},
                                               {"ComPort", "Device", Link},
                                               {"Terminal", "BG Colour", "0"},
                                               {"Ruang", "Ruang1", "Lab Komputer 1"},
                                               {"Ruang", "Drs1", "90"},
                                               {"Ruang", "Awl1", "00:00:00"},
                                               {"Ruang", "Status1", "1111111"},
                                               {"Ruang", "Ruang2", "Lab Komputer 2"},
                                               {"Ruang", "Status2", "1111111"},
                                               {"Ruang", "Ruang3", "Ruang 3A"},
                                               {"Ruang", "Drs3", "120"},
                                               {"Ruang", "Status3", "1111111"},
                                               {"Ruang", "Ruang4", ""},
                                               {"Ruang", "Status4", "0000000"}}},
                             // A file of the operator's: what it has stays, what it lacks is laid,
                             // and the first-run values are not (the window did or will decide).
                             DemoSettingsCase{"MissingValuesOnly",
                                              "[ComPort]\nPort=4\n[Speaker]\nVol_1=33\n",
                                              {{"ComPort", "Port", "4"},
                                               {"ComPort", "BaudRate", "38400"},
                                               {"ComPort", "Device", Link},
                                               {"Speaker", "Vol_1", "33"},
                                               {"Terminal", "BG Colour", ""},
                                               {"Ruang", "Ruang1", "Lab Komputer 1"},
                                               {"Ruang", "Status3", "1111111"}}},
                             // A rate, a device and a timetable of the operator's are kept, even a
                             // timetable whose rooms were all emptied.
                             DemoSettingsCase{"OperatorsValuesKept",
                                              "[ComPort]\nBaudRate=9600\nDevice=/dev/ttyUSB0\n"
                                              "[Ruang]\nRuang1=\nStatus1=0000000\n",
                                              {{"ComPort", "BaudRate", "9600"},
                                               {"ComPort", "Device", "/dev/ttyUSB0"},
                                               {"Ruang", "Ruang1", ""},
                                               {"Ruang", "Ruang2", ""},
                                               {"Ruang", "Status1", "0000000"}}},
                             DemoSettingsCase{"NamedRoomWithoutStatusKept",
                                              "[Ruang]\nRuang2=Aula\n",
                                              {{"Ruang", "Ruang1", ""},
                                               {"Ruang", "Ruang2", "Aula"},
                                               {"Ruang", "Status2", ""},
                                               {"ComPort", "BaudRate", "38400"}}}),
                         [](const ::testing::TestParamInfo<DemoSettingsCase> &info) {
                             // Names each instance after its case.
                             return info.param.name;
                         });

// A file that already holds every demo value is left byte for byte.
TEST_F(DemoSettingsTest, AFileWithEverythingIsNotWritten)
{
    // A comment line and CRLF line ends would change if the file were rewritten, so a
    // byte-for-byte match shows that nothing was written.
    const QByteArray before =
        "; the operator's\r\n[ComPort]\r\nBaudRate=19200\r\nDevice=/dev/ttyS3\r\n"
        "[Ruang]\r\nRuang1=Aula\r\nStatus1=1000000\r\n";
    {
        QFile file(ini());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    EXPECT_EQ(LayDemoSettings(ini(), QString::fromLatin1(Link)), QString());
    EXPECT_EQ(bytes(), before);
}

// The timetable reads back through the program's own load: three active rooms
// with every milestone on, and no start until the operator gives one.
TEST_F(DemoSettingsTest, TheTimetableLoadsAsThreeActiveRooms)
{
    // An empty link is passed, so Device reads back empty at the end of this test.
    ASSERT_EQ(LayDemoSettings(ini(), QString()), QString());
    SystemClock clock;
    ScheduleTable table(clock);
    Data_Load(table, 0, IniFileEdit(ini()));
    // Every zone gets a row, active or not; names holds one entry for each row.
    ASSERT_EQ(table.rowCount(), ZoneCount);
    const QStringList names{QStringLiteral("Lab Komputer 1"),
                            QStringLiteral("Lab Komputer 2"),
                            QStringLiteral("Ruang 3A"),
                            QString(),
                            QString(),
                            QString(),
                            QString(),
                            QString()};
    for (int i = 0; i < table.rowCount(); ++i) {
        const ScheduleRow &row = table.row(i);
        const bool demo = i < 3;
        EXPECT_EQ(row.ruang, names[i]) << i;
        EXPECT_EQ(row.sts, demo) << i;
        // Active rooms read back as all ones in StatusText and the rest as all zeros.
        EXPECT_EQ(StatusText(row), demo ? QStringLiteral("1111111") : QStringLiteral("0000000"))
            << i;
        // Only the three demo rooms carry a duration.
        EXPECT_EQ(row.drs.has_value(), demo) << i;
        // No row's start is later than a default TimeOfDay, which matches the demo leaving the
        // start to the operator.
        EXPECT_FALSE(row.w_awl > TimeOfDay()) << i;
    }
    EXPECT_EQ(Ini_ReadString(ini(), QStringLiteral("ComPort"), QStringLiteral("Device"), {}),
              QString());
}

TEST_F(DemoSettingsTest, AFileThatCannotBeReadIsNamedAndKept)
{
    // A folder at the file's path makes the file unreadable. The writer returns a message and
    // leaves the folder where it is.
    ASSERT_TRUE(QDir().mkpath(ini())); // a folder where the file should be
    const QString failure = LayDemoSettings(ini(), QString::fromLatin1(Link));
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_TRUE(QFileInfo(ini()).isDir());
}

TEST(DemoText, NamesTheSimulatorsLinkAndTheDataOption)
{
    // The text is built from the folder: the simulator's link is the folder plus ttyKIV, and the
    // data option names the folder itself.
    const QString text = DemoLaidText(QStringLiteral("/home/op/kiv-demo"));
    EXPECT_TRUE(text.contains(QStringLiteral("kiv-relay-sim --link /home/op/kiv-demo/ttyKIV")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("kiv-monitor --data /home/op/kiv-demo")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"Set All\" ▸ \"Now-00\"")));
}

} // namespace
