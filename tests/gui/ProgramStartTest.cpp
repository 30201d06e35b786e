#include "MonitorWindowFixture.h"
#include "ProgramProcess.h"
#include "app/ProgramOptions.h"
#include "base/BuildVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <tuple>

#include <csignal>

namespace kiv::test {
namespace {

// The real program, copied into a folder of its own so that what lies beside
// it is the test's choice.
class ProgramStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        const QString binary = builtBin() + QStringLiteral("/kiv-monitor");
        ASSERT_TRUE(QFileInfo::exists(binary)) << binary.toStdString();
        ASSERT_TRUE(QDir(scratch.path()).mkpath(QStringLiteral("bin")));
        ASSERT_TRUE(QFile::copy(binary, program()));
    }
    QString at(const QString &relative) const { return scratch.filePath(relative); }
    QString builtBin() const { return qEnvironmentVariable("KIV_BIN_DIR"); }
    QString program() const { return at(QStringLiteral("bin/kiv-monitor")); }

    // A HOME of the test's own, and XDG homes inside it.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), at(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), at(QStringLiteral("home/cfg")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), at(QStringLiteral("home/data")));
        return env;
    }

    struct Finished
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Finished runToEnd(const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program(), arguments);
        Finished result;
        if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
            return result;
        result.exitCode = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Starts the window, then ends it with SIGTERM as a shutdown would.
    void startAndTerminate(const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program(), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
        ASSERT_TRUE(waitFor([&] { return catchesSigterm(process.processId()); }, 20000))
            << process.readAllStandardError().toStdString();
        ::kill(pid_t(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    QTemporaryDir scratch;
};

struct CommandLineCase
{
    const char *name;
    QStringList arguments;
    int exitCode;
    const char *inOut; // text expected on standard output
    const char *inErr; // text expected on standard error
};

class ProgramCommandLine : public ProgramStart,
                           public ::testing::WithParamInterface<CommandLineCase>
{
};

// None of these opens a window: they work without a display.
TEST_P(ProgramCommandLine, AnswersAndEnds)
{
    const CommandLineCase &c = GetParam();
    const Finished run = runToEnd(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.inOut))) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.inErr))) << run.err.toStdString();
    // Nothing was written anywhere.
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("home/cfg"))));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("bin/kiv-monitor.ini"))));
}

INSTANTIATE_TEST_SUITE_P(
    Options, ProgramCommandLine,
    ::testing::Values(
        CommandLineCase{"Version",
                        {QStringLiteral("--version")},
                        0,
                        "Kiv Monitor " /* the rest checked below */,
                        ""},
        CommandLineCase{"Help", {QStringLiteral("--help")}, 0, "--data <DIR>", ""},
        CommandLineCase{
            "UnknownOption", {QStringLiteral("--bogus")}, 2, "", "Unknown option 'bogus'"},
        CommandLineCase{
            "MissingValue", {QStringLiteral("--data")}, 2, "", "Missing value after '--data'"},
        CommandLineCase{
            "StrayArgument", {QStringLiteral("extra")}, 2, "", "argumen 'extra' tidak dikenal"}),
    [](const ::testing::TestParamInfo<CommandLineCase> &info) { return info.param.name; });

// The report of a day from the command line, with no display at all: what a
// cron job on the loudspeaker PC runs.
TEST_F(ProgramStart, ReportWritesTheDaysPdfWithoutADisplay)
{
    const QString data = at(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Journal")));
    QFile settings(data + QStringLiteral("/kiv-monitor.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Ruang]\nRuang1=Lab Komputer 1\nDrs1=90\nAwl1=07:30:00\nStatus1=1111111\n");
    settings.close();
    QFile journal(data + QStringLiteral("/Journal/2026-12-15.log"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("07:20:00 | automatic mode on\n"
                  "07:30:00 | 07:30 | 100 | rooms 1 | asked [1-------] | confirmed [1-------] | "
                  "files mulai.mp3 | done\n");
    journal.close();

    QProcessEnvironment env = environment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const auto run = [&](const QStringList &arguments) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program(), arguments);
        const bool ended = process.waitForFinished(30000);
        return std::make_tuple(ended ? process.exitCode() : -1,
                               QString::fromUtf8(process.readAllStandardError()));
    };
    const QString pdf = at(QStringLiteral("report.pdf"));
    const auto [written, writtenErr] =
        run({QStringLiteral("--data"), data, QStringLiteral("--report"),
             QStringLiteral("2026-12-15"), pdf});
    EXPECT_EQ(written, 0) << writtenErr.toStdString();
    ASSERT_TRUE(QFileInfo(pdf).size() > 0);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!text.waitForStarted(10000)) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "pdftotext is missing (poppler-utils)";
        GTEST_SKIP() << "pdftotext is missing (poppler-utils)";
    }
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains("Lab Komputer 1"));

    // A day without a journal is refused, and nothing is written.
    const QString none = at(QStringLiteral("none.pdf"));
    const auto [refused, refusedErr] =
        run({QStringLiteral("--data"), data, QStringLiteral("--report"),
             QStringLiteral("2026-12-14"), none});
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(refusedErr.contains(QStringLiteral("2026-12-14"))) << refusedErr.toStdString();
    EXPECT_FALSE(QFileInfo::exists(none));
}

TEST_F(ProgramStart, VersionComesFromTheBuild)
{
    const Finished run = runToEnd({QStringLiteral("--version")});
    EXPECT_EQ(run.out, QStringLiteral("Kiv Monitor %1\n").arg(QString::fromLatin1(BuildVersion)));
}

// Installed: the program's folder holds no settings file, so the settings go
// under $XDG_CONFIG_HOME and the data folder under $XDG_DATA_HOME.
TEST_F(ProgramStart, WithoutSettingsBesideItTheProgramUsesThePerUserFolders)
{
    startAndTerminate({});
    const QString ini = at(QStringLiteral("home/cfg/kiv-monitor/kiv-monitor.ini"));
    ASSERT_TRUE(QFileInfo::exists(ini));
    EXPECT_EQ(Ini_ReadString(ini, QStringLiteral("ComPort"), QStringLiteral("BaudRate"), {}),
              QStringLiteral("19200"));
    EXPECT_EQ(Ini_ReadString(ini, QStringLiteral("Speaker"), QStringLiteral("Vol_1"), {}),
              QStringLiteral("10"));
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("home/data/kiv-monitor"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("bin/kiv-monitor.ini"))));
}

// A folder copied from a Windows installation: its settings file bears the
// Windows program's name and CRLF line ends; it loads and is written back as
// it is, and no second settings file appears.
TEST_F(ProgramStart, DataFolderCopiedFromWindowsLoadsAsItIs)
{
    const QString data = at(QStringLiteral("exam"));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Sound")));
    const QString ini = data + QStringLiteral("/Kiv.ini");
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[ComPort]\r\nPort=4\r\nBaudRate=9600\r\n[Speaker]\r\nVol_2=33\r\n"
                   "[Ruang]\r\nRuang1=Lab Komputer 1\r\nDrs1=90\r\nAwl1=07:30:00\r\n"
                   "Status1=1111111\r\n");
    }
    startAndTerminate({QStringLiteral("--data"), data});

    EXPECT_EQ(Ini_ReadString(ini, QStringLiteral("Ruang"), QStringLiteral("Ruang1"), {}),
              QStringLiteral("Lab Komputer 1"));
    EXPECT_EQ(Ini_ReadString(ini, QStringLiteral("ComPort"), QStringLiteral("Port"), {}),
              QStringLiteral("4"));
    EXPECT_EQ(Ini_ReadString(ini, QStringLiteral("Speaker"), QStringLiteral("Vol_2"), {}),
              QStringLiteral("33"));
    // Written at close: the file was read and written, not replaced by another.
    EXPECT_EQ(Ini_ReadString(ini, QStringLiteral("Delay"), QStringLiteral("Com_TX"), {}),
              QStringLiteral("300"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "line ends changed";
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/kiv-monitor.ini")));
    // (The sound server's client library keeps its own files under the
    // config home; only the program's folder must not appear.)
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("home/cfg/kiv-monitor"))));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("home/data/kiv-monitor"))));
}

// --- The demo, from run.sh and from --demo ----------------------------------

class DemoStart : public ProgramStart
{
protected:
    void SetUp() override
    {
        ProgramStart::SetUp();
        // The demo store and sounds are found in ../share/kiv-monitor/demo
        // from the program's folder, as in the build tree and when installed.
        ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("share/kiv-monitor"))));
        const QString built = DemoDataFolderFor(builtBin());
        ASSERT_TRUE(QFileInfo::exists(built + QStringLiteral("/Kiv.db3"))) << built.toStdString();
        ASSERT_TRUE(QFile::link(built, at(QStringLiteral("share/kiv-monitor/demo"))));
    }

    // What the README's flow needs from the demo folder: the store and the
    // sounds, the controller's rate (no rate warning when the port opens),
    // the simulator's link and three active rooms.
    void expectDemoIn(const QString &folder) const
    {
        const QString ini = folder + QStringLiteral("/kiv-monitor.ini");
        auto value = [&](const char *section, const QString &key) {
            return Ini_ReadString(ini, QString::fromLatin1(section), key, {});
        };
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Kiv.db3")).isFile());
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Sound")).isDir());
        EXPECT_EQ(value("ComPort", QStringLiteral("BaudRate")), QStringLiteral("38400"));
        EXPECT_EQ(value("ComPort", QStringLiteral("Device")), folder + QStringLiteral("/ttyKIV"));
        const QStringList rooms{QStringLiteral("Lab Komputer 1"), QStringLiteral("Lab Komputer 2"),
                                QStringLiteral("Ruang 3A")};
        for (int n = 1; n <= 3; ++n) {
            const QString number = QString::number(n);
            EXPECT_EQ(value("Ruang", QStringLiteral("Ruang") + number), rooms[n - 1]);
            EXPECT_FALSE(value("Ruang", QStringLiteral("Drs") + number).isEmpty()) << n;
            EXPECT_EQ(value("Ruang", QStringLiteral("Status") + number), QStringLiteral("1111111"));
        }
    }
};

// The command line speaks the program's language: Indonesian unless --lang
// or the settings file's "[Misc] Language" says English.
TEST_F(ProgramStart, TheHelpFollowsTheChosenLanguage)
{
    const Finished indonesian = runToEnd({QStringLiteral("--help")});
    ASSERT_EQ(indonesian.exitCode, 0) << indonesian.err.toStdString();
    EXPECT_TRUE(indonesian.out.contains(QStringLiteral("Jalankan tanpa jendela")))
        << indonesian.out.toStdString();

    const Finished english =
        runToEnd({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--help")});
    ASSERT_EQ(english.exitCode, 0) << english.err.toStdString();
    EXPECT_TRUE(english.out.contains(QStringLiteral("Run without a window")))
        << english.out.toStdString();
    EXPECT_FALSE(english.out.contains(QStringLiteral("Jalankan tanpa jendela")));

    QFile settings(at(QStringLiteral("bin/kiv-monitor.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Misc]\r\nLanguage=en\r\n");
    settings.close();
    const Finished fromSettings = runToEnd({QStringLiteral("--help")});
    EXPECT_TRUE(fromSettings.out.contains(QStringLiteral("Run without a window")))
        << fromSettings.out.toStdString();
    const Finished overridden =
        runToEnd({QStringLiteral("--lang"), QStringLiteral("id"), QStringLiteral("--help")});
    EXPECT_TRUE(overridden.out.contains(QStringLiteral("Jalankan tanpa jendela")))
        << overridden.out.toStdString();
}

// "kiv-monitor --demo DIR" then "--data DIR": the window's first start and
// its close keep the demo's rate and rooms.
TEST_F(DemoStart, DemoThenDataKeepsTheRateAndTheRooms)
{
    const QString folder = at(QStringLiteral("kiv-demo"));
    const Finished run = runToEnd({QStringLiteral("--demo"), folder});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("kiv-relay-sim --link ") + folder +
                                 QStringLiteral("/ttyKIV")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("kiv-monitor --data ") + folder));
    expectDemoIn(folder);

    startAndTerminate({QStringLiteral("--data"), folder});
    expectDemoIn(folder);
}

// run.sh on a build folder that is already built: its last three lines name
// the simulator's link and log, the window's next steps and how to stop; the
// folder then holds the demo, and the portable program keeps it.
TEST_F(DemoStart, RunShLaysTheDemoAndEndsWithTheNextSteps)
{
    ASSERT_TRUE(QFile::copy(builtBin() + QStringLiteral("/kiv-relay-sim"),
                            at(QStringLiteral("bin/kiv-relay-sim"))));
    QProcess script;
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("KIV_BUILD_DIR"), scratch.path());
    env.insert(QStringLiteral("KIV_RUN_BUILT"), QStringLiteral("1"));
    env.insert(QStringLiteral("KIV_RUN_NO_WINDOW"), QStringLiteral("1"));
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("bash"),
                 {qEnvironmentVariable("KIV_SOURCE_DIR") + QStringLiteral("/run.sh")});
    ASSERT_TRUE(script.waitForFinished(60000));
    const QString err = QString::fromUtf8(script.readAllStandardError());
    ASSERT_EQ(script.exitCode(), 0) << err.toStdString();
    const QStringList lines = QString::fromUtf8(script.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3) << err.toStdString();

    const QString bin = at(QStringLiteral("bin"));
    const QString simulator = lines[lines.size() - 3];
    EXPECT_TRUE(simulator.contains(QStringLiteral("kiv-relay-sim runs on ") + bin +
                                   QStringLiteral("/ttyKIV")))
        << simulator.toStdString();
    EXPECT_TRUE(simulator.contains(bin + QStringLiteral("/relay-sim.log")));
    const QString steps = lines[lines.size() - 2];
    for (const char *step : {"\"Konfigurasi\" switch the port on", "\"Monitor 1\"",
                             "\"Set All\" ▸ \"Now-00\"", "\"Start\""})
        EXPECT_TRUE(steps.contains(QString::fromUtf8(step))) << step << "\n" << steps.toStdString();
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("To stop: close the window")))
        << lines.last().toStdString();

    // The simulator ran, and stopped again with the script.
    QFile log(bin + QStringLiteral("/relay-sim.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains(" READY ")) << logged.toStdString();
    EXPECT_TRUE(logged.contains(" EXIT")) << logged.toStdString();

    expectDemoIn(bin);
    startAndTerminate({});
    expectDemoIn(bin);
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("home/cfg/kiv-monitor"))))
        << "the program beside its settings file is portable";
}

} // namespace
} // namespace kiv::test
