#include "app/ProgramOptions.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiv;
using Action = ProgramOptions::Action;

namespace {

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
    const ProgramOptions options =
        ParseProgramOptions(QStringList{QStringLiteral("/usr/bin/kiv-monitor")} + c.arguments);
    EXPECT_EQ(int(options.action), int(c.action));
    EXPECT_EQ(options.dataDir, QString::fromUtf8(c.dataDir));
    EXPECT_EQ(options.demoDir, QString::fromUtf8(c.demoDir));
    EXPECT_EQ(options.exitCode, c.exitCode);
    EXPECT_TRUE(options.text.contains(QString::fromUtf8(c.inText))) << options.text.toStdString();
}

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
        OptionsCase{"Unknown", {"--bogus"}, Action::Error, "", "", 2,
                    "kiv-monitor: Unknown option 'bogus'.\nTry 'kiv-monitor --help'"},
        OptionsCase{"MissingValue", {"--data"}, Action::Error, "", "", 2, "--data"},
        OptionsCase{"EmptyValue", {"--data="}, Action::Error, "", "", 2, "--data needs a folder"},
        OptionsCase{"Stray", {"file.ini"}, Action::Error, "", "", 2, "'file.ini'"},
        OptionsCase{"DataAndDemo", {"--data", "a", "--demo", "b"}, Action::Error, "", "", 2,
                    "cannot be given together"}),
    [](const ::testing::TestParamInfo<OptionsCase> &info) { return info.param.name; });

class DemoDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(at("share/demo/Sound/sub")));
        write("share/demo/Kiv.db3", "demo store");
        write("share/demo/Sound/bel.mp3", "bell");
        write("share/demo/Sound/sub/x.mp3", "x");
    }
    QString at(const char *relative) const { return root.filePath(QString::fromLatin1(relative)); }
    void write(const char *relative, const QByteArray &bytes) const
    {
        QFile file(at(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const char *relative) const
    {
        QFile file(at(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir root;
};

TEST_F(DemoDataTest, LaysStoreAndSoundsIntoANewFolder)
{
    EXPECT_EQ(LayDemoData(at("share/demo"), at("exam/day1")), QString());
    EXPECT_EQ(read("exam/day1/Kiv.db3"), "demo store");
    EXPECT_EQ(read("exam/day1/Sound/bel.mp3"), "bell");
    EXPECT_EQ(read("exam/day1/Sound/sub/x.mp3"), "x");
}

// The operator's own store and sounds are never overwritten.
TEST_F(DemoDataTest, KeepsWhatTheFolderAlreadyHolds)
{
    ASSERT_TRUE(QDir().mkpath(at("exam/Sound")));
    write("exam/Kiv.db3", "own store");
    EXPECT_EQ(LayDemoData(at("share/demo"), at("exam")), QString());
    EXPECT_EQ(read("exam/Kiv.db3"), "own store");
    EXPECT_EQ(read("exam/Sound/bel.mp3"), "<missing>");
}

TEST_F(DemoDataTest, MissingDemoDataIsNamed)
{
    const QString failure = LayDemoData(at("nowhere"), at("exam"));
    EXPECT_TRUE(failure.contains(at("nowhere"))) << failure.toStdString();
    EXPECT_FALSE(QFileInfo::exists(at("exam")));
}

TEST(DemoDataFolder, SitsInShareBesideBin)
{
    EXPECT_EQ(DemoDataFolderFor(QStringLiteral("/usr/bin")),
              QStringLiteral("/usr/share/kiv-monitor/demo"));
    EXPECT_EQ(DemoDataFolderFor(QStringLiteral("/work/build/bin/")),
              QStringLiteral("/work/build/share/kiv-monitor/demo"));
}

} // namespace
