/*
 * Tests how ResolveProgramFolders decides where settings and data live, against a real scratch
 * tree on disk. It yields one of three layouts: Portable when the program folder is writable and
 * holds its own settings file, PerUser under the XDG config and data homes otherwise, and
 * DataFolder when a --data folder is given, where names of files already there are reused as
 * found. Further tests check the process-wide location routines after SetProgramFolders or
 * SetAppDir, folder creation and its failure, and how PathInputs::FromEnvironment reads HOME and
 * the XDG variables.
 */
#include "base/ProgramPaths.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace kiv;

namespace {

// A scratch tree: a program folder, XDG homes, and a data folder, all made on
// disk so the rule meets real files.
class ProgramPathsTest : public ::testing::Test
{
protected:
    // Four empty folders under one temporary root: bin is the program folder, config and share are
    // the XDG homes, and data is the --data folder.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char *dir : {"bin", "config", "share", "data"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(dir)));
    }
    void TearDown() override
    {
        // A folder left read-only would stop the scratch tree's removal.
        QFile::setPermissions(at("bin"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Points the process-wide locations back at one folder, undoing any SetProgramFolders call
        // a test made.
        SetAppDir(root.path());
    }
    QString at(const QString &relative) const { return root.filePath(relative); }
    // Adds the trailing slash that the ProgramFolders directory fields carry, so comparisons match
    // exactly.
    QString folder(const QString &relative) const { return at(relative) + QLatin1Char('/'); }
    // Writes settings-style content, truncating any existing file; the tests only need the file to
    // exist.
    void touch(const QString &relative) const
    {
        QFile file(at(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[ComPort]\r\nPort=3\r\n");
    }
    // Describes a program at bin/kiv-monitor whose XDG homes are config and share; an empty
    // dataOption means no --data was given.
    PathInputs inputs(const QString &dataOption = QString()) const
    {
        return {at("bin/kiv-monitor"), dataOption, at("config"), at("share")};
    }
    QTemporaryDir root;
};

TEST_F(ProgramPathsTest, WritableProgramFolderWithItsSettingsFileIsPortable)
{
    // The settings file is named after the program file kiv-monitor with .ini added.
    touch("bin/kiv-monitor.ini");
    const ProgramFolders f = ResolveProgramFolders(inputs());
    EXPECT_EQ(f.layout, PathLayout::Portable);
    EXPECT_EQ(f.programDir, folder("bin"));
    EXPECT_EQ(f.settingsDir, folder("bin"));
    EXPECT_EQ(f.dataDir, folder("bin"));
    EXPECT_EQ(f.settingsFileName, QStringLiteral("kiv-monitor.ini"));
}

// An installed program: its folder holds no settings file of its own.
TEST_F(ProgramPathsTest, ProgramFolderWithoutSettingsFileUsesThePerUserFolders)
{
    const ProgramFolders f = ResolveProgramFolders(inputs());
    EXPECT_EQ(f.layout, PathLayout::PerUser);
    EXPECT_EQ(f.programDir, folder("bin"));
    EXPECT_EQ(f.settingsDir, folder("config/kiv-monitor"));
    EXPECT_EQ(f.dataDir, folder("share/kiv-monitor"));
    EXPECT_EQ(f.settingsFileName, QStringLiteral("kiv-monitor.ini"));
    // Nothing is made while deciding.
    EXPECT_FALSE(QFileInfo::exists(at("config/kiv-monitor")));
    EXPECT_FALSE(QFileInfo::exists(at("share/kiv-monitor")));
}

TEST_F(ProgramPathsTest, ReadOnlyProgramFolderUsesThePerUserFoldersEvenWithASettingsFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write a read-only folder; the rule cannot be seen as root";
    touch("bin/kiv-monitor.ini");
    // Owner may read and enter but not write: with the settings file present, only the folder
    // being unwritable can make the layout PerUser.
    ASSERT_TRUE(QFile::setPermissions(at("bin"), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_EQ(ResolveProgramFolders(inputs()).layout, PathLayout::PerUser);
}

// The process-wide routines follow the folders set at start-up.
TEST_F(ProgramPathsTest, EveryLocationFollowsTheFoldersInUse)
{
    // SetProgramFolders and SetIniName set process-wide state that every location routine below
    // reads.
    SetProgramFolders(ResolveProgramFolders(inputs()));
    SetIniName(SettingsFileNameFor(at("bin/kiv-monitor")));
    EXPECT_EQ(AppDir(), folder("bin"));
    EXPECT_EQ(SettingsFolder(), folder("config/kiv-monitor"));
    EXPECT_EQ(SettingsPath(), at("config/kiv-monitor/kiv-monitor.ini"));
    EXPECT_EQ(DataFolder(), folder("share/kiv-monitor"));
    EXPECT_EQ(MessageStorePath(), at("share/kiv-monitor/Kiv.db3"));
    EXPECT_EQ(SoundFolder(), at("share/kiv-monitor/Sound"));
    EXPECT_EQ(JournalFolder(), at("share/kiv-monitor/Journal"));
    EXPECT_EQ(TimetablesFolder(), at("share/kiv-monitor/Timetables"));

    // CreateProgramFolders makes the settings and data folders that ResolveProgramFolders leaves
    // unmade.
    ASSERT_TRUE(CreateProgramFolders(ProgramFoldersInUse()));
    EXPECT_TRUE(QFileInfo(at("config/kiv-monitor")).isDir());
    EXPECT_TRUE(QFileInfo(at("share/kiv-monitor")).isDir());

    // A test pointing the program at one folder gets the portable layout.
    SetAppDir(at("data"));
    EXPECT_EQ(SettingsPath(), at("data/kiv-monitor.ini"));
    EXPECT_EQ(MessageStorePath(), at("data/Kiv.db3"));
    EXPECT_EQ(SoundFolder(), at("data/Sound"));
    EXPECT_EQ(TimetablesFolder(), at("data/Timetables"));
    EXPECT_EQ(SettingsFileNameFor(at("bin/kiv-monitor")), QStringLiteral("kiv-monitor.ini"));
}

TEST_F(ProgramPathsTest, CreatingAFolderThatCannotBeMadeNamesIt)
{
    // A plain file at the settings folder's path makes creation fail; the path that failed comes
    // back through the out parameter, trailing slash included.
    touch("config/kiv-monitor"); // a file where the folder should be
    QString failed;
    EXPECT_FALSE(CreateProgramFolders(ResolveProgramFolders(inputs()), &failed));
    EXPECT_EQ(failed, folder("config/kiv-monitor"));
}

// One --data case: the files and folders put in the data folder beforehand, and the names expected
// for the settings file, message store and sound folder.
struct DataFolderCase
{
    const char *name;
    std::vector<const char *> files;   // made in the data folder
    std::vector<const char *> folders; // made in the data folder
    const char *settingsFile;
    const char *messageStore;
    const char *soundFolder;
};

class DataFolderTest : public ProgramPathsTest,
                       public ::testing::WithParamInterface<DataFolderCase>
{
};

// "--data DIR": one folder for all, whatever the program folder holds.
TEST_P(DataFolderTest, OneFolderForAll)
{
    const DataFolderCase &c = GetParam();
    touch("bin/kiv-monitor.ini"); // would be portable without the option
    for (const char *file : c.files)
        touch(QStringLiteral("data/") + QString::fromLatin1(file));
    for (const char *dir : c.folders)
        ASSERT_TRUE(QDir(at("data")).mkdir(QString::fromLatin1(dir)));

    // The --data option outranks even a portable program folder: both settingsDir and dataDir
    // become the data folder.
    const ProgramFolders f = ResolveProgramFolders(inputs(at("data")));
    EXPECT_EQ(f.layout, PathLayout::DataFolder);
    EXPECT_EQ(f.settingsDir, folder("data"));
    EXPECT_EQ(f.dataDir, folder("data"));
    EXPECT_EQ(f.settingsFileName, QString::fromLatin1(c.settingsFile));
    EXPECT_EQ(f.messageStoreName, QString::fromLatin1(c.messageStore));
    EXPECT_EQ(f.soundFolderName, QString::fromLatin1(c.soundFolder));
}

// Kiv.ini, KIV.DB3 and sound are reused exactly as found; kiv-monitor.ini wins over Kiv.ini, and
// with two unknown .ini files the default name is kept. The lambda turns each case's name into the
// test name.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DataFolderTest,
    ::testing::Values(
        DataFolderCase{"Empty", {}, {}, "kiv-monitor.ini", "Kiv.db3", "Sound"},
        DataFolderCase{"OwnFiles", {"kiv-monitor.ini", "Kiv.db3"}, {"Sound"}, "kiv-monitor.ini",
                       "Kiv.db3", "Sound"},
        // Copied from Windows: the program there had another name, and
        // Windows let the names' letter case drift.
        DataFolderCase{"CopiedFromWindows", {"Kiv.ini", "KIV.DB3"}, {"sound"}, "Kiv.ini",
                       "KIV.DB3", "sound"},
        DataFolderCase{"OwnSettingsBeatForeignOne", {"Kiv.ini", "kiv-monitor.ini"}, {},
                       "kiv-monitor.ini", "Kiv.db3", "Sound"},
        DataFolderCase{"TwoForeignSettingsFilesChooseNeither", {"a.ini", "b.ini"}, {},
                       "kiv-monitor.ini", "Kiv.db3", "Sound"}),
    [](const ::testing::TestParamInfo<DataFolderCase> &info) { return info.param.name; });

TEST_F(ProgramPathsTest, RelativeDataFolderIsMadeAbsolute)
{
    // The relative path is resolved against the current folder, so the root is made current and
    // restored before any expectation, leaving later tests unaffected.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    const ProgramFolders f = ResolveProgramFolders(inputs(QStringLiteral("data/../data")));
    QDir::setCurrent(saved);
    // data/../data resolved against the root, with the .. removed, gives the absolute data folder
    // with its trailing slash.
    EXPECT_EQ(f.dataDir, folder("data"));
}

// A nullptr field unsets the variable; an empty string sets it to empty, which is a different
// case.
struct XdgCase
{
    const char *name;
    const char *configHome; // nullptr: unset
    const char *dataHome;
    const char *wantConfig; // relative to HOME when it starts with "~/"
    const char *wantData;
};

class XdgHomeTest : public ::testing::TestWithParam<XdgCase>
{
protected:
    // HOME and both XDG variables are process-wide, so each one's value and whether it was set are
    // recorded, letting TearDown restore an unset variable as unset rather than empty.
    void SetUp() override
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            saved.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
    }
    void TearDown() override
    {
        for (const auto &[name, value, set] : saved) {
            if (set)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    std::vector<std::tuple<const char *, QByteArray, bool>> saved;
};

TEST_P(XdgHomeTest, HomesFollowTheBaseDirectoryRules)
{
    const XdgCase &c = GetParam();
    // With HOME fixed, the fallbacks are /home/exam/.config and /home/exam/.local/share.
    qputenv("HOME", "/home/exam");
    auto set = [](const char *name, const char *value) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    };
    set("XDG_CONFIG_HOME", c.configHome);
    set("XDG_DATA_HOME", c.dataHome);
    // The program file and the --data option pass through unchanged; only the two homes are
    // expected to vary with the environment.
    const PathInputs in = PathInputs::FromEnvironment(QStringLiteral("/usr/bin/kiv-monitor"),
                                                      QStringLiteral("/srv/kiv"));
    EXPECT_EQ(in.programFile, QStringLiteral("/usr/bin/kiv-monitor"));
    EXPECT_EQ(in.dataOption, QStringLiteral("/srv/kiv"));
    EXPECT_EQ(in.configHome, QString::fromLatin1(c.wantConfig));
    EXPECT_EQ(in.dataHome, QString::fromLatin1(c.wantData));
}

// An unset, empty or relative XDG variable falls back to the HOME-based default; an absolute path
// is used as given.
INSTANTIATE_TEST_SUITE_P(
    Environment, XdgHomeTest,
    ::testing::Values(
        XdgCase{"Unset", nullptr, nullptr, "/home/exam/.config", "/home/exam/.local/share"},
        XdgCase{"Set", "/cfg", "/dat", "/cfg", "/dat"},
        XdgCase{"Empty", "", "", "/home/exam/.config", "/home/exam/.local/share"},
        XdgCase{"RelativeIgnored", "cfg", "dat", "/home/exam/.config", "/home/exam/.local/share"}),
    [](const ::testing::TestParamInfo<XdgCase> &info) { return info.param.name; });

} // namespace
