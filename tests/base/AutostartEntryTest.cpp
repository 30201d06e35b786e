/*
 * Tests AutostartEntry, which from a configuration home, system autostart folders and a program
 * path decides whether the program starts at login, and switches this by writing a per-user
 * .desktop copy. A QTemporaryDir stands in for both the user's configuration home and the system
 * autostart folder, and installSystemEntry copies the project's own entry from KIV_SOURCE_DIR into
 * it. Written entries are checked with desktop-file-validate where it is installed. The static
 * SaysStart and WithSwitch are tested on raw text, and the last test moves HOME and
 * XDG_CONFIG_HOME to check where ForThisUser puts the user file.
 */
#include "base/AutostartEntry.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiv;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that cannot be read from passing for an empty one in a failure
    // message.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// desktop-file-validate's verdict: empty when the entry is valid.
QString validationProblems(const QString &file)
{
    QProcess validate;
    // Merged channels, so the text returned carries the validator's messages whichever stream they
    // went to.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {file});
    if (!validate.waitForFinished(30000))
        return QStringLiteral("desktop-file-validate did not run");
    const QString output = QString::fromUtf8(validate.readAll());
    if (validate.exitStatus() != QProcess::NormalExit || validate.exitCode() != 0)
        return output.isEmpty() ? QStringLiteral("exit code %1").arg(validate.exitCode()) : output;
    return {};
}

bool haveValidator()
{
    return !QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty();
}

// A user's configuration home and an installed system entry (the one this
// project installs), in a scratch tree.
class AutostartEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The system folder exists even when nothing is installed, so an empty systemFile() means
        // no entry was found there.
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("etc/xdg/autostart")));
    }
    void installSystemEntry()
    {
        const QString source = qEnvironmentVariable("KIV_SOURCE_DIR") +
                               QStringLiteral("/data/kiv-monitor-autostart.desktop");
        ASSERT_TRUE(QFile::copy(source, systemFile())) << source.toStdString();
    }
    QString systemFile() const { return root.filePath("etc/xdg/autostart/kiv-monitor.desktop"); }
    AutostartEntry entry(const QString &programFile = QStringLiteral("/usr/bin/kiv-monitor")) const
    {
        // One system folder is searched; the user's configuration home is home/.config under the
        // scratch root.
        return AutostartEntry(root.filePath("home/.config"), {root.filePath("etc/xdg/autostart")},
                              programFile);
    }
    void expectValid(const QString &file)
    {
        // Without the validator the check is skipped, except under CI=true, where its absence
        // fails the test.
        if (!haveValidator()) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "desktop-file-validate missing (desktop-file-utils, CI=true)";
            return;
        }
        EXPECT_EQ(validationProblems(file), QString()) << readFile(file).toStdString();
    }
    QTemporaryDir root;
};

// The installed entry is off; switching on writes a per-user copy that
// starts, switching off a copy that hides it; the system file stays as it was.
TEST_F(AutostartEntryTest, SwitchWritesAPerUserCopyOfTheInstalledEntry)
{
    installSystemEntry();
    const QByteArray installed = readFile(systemFile());
    const AutostartEntry e = entry();
    EXPECT_EQ(e.userFile(), root.filePath("home/.config/autostart/kiv-monitor.desktop"));
    EXPECT_EQ(e.systemFile(), systemFile());
    EXPECT_FALSE(e.isEnabled()); // as installed

    QString error;
    ASSERT_TRUE(e.setEnabled(true, &error)) << error.toStdString();
    EXPECT_TRUE(e.isEnabled());
    const QByteArray on = readFile(e.userFile());
    // Switching on sets both keys, Hidden=false and X-GNOME-Autostart-enabled=true, and leaves no
    // Hidden=true behind.
    EXPECT_TRUE(on.contains("\nHidden=false\n")) << on.toStdString();
    EXPECT_TRUE(on.contains("\nX-GNOME-Autostart-enabled=true\n")) << on.toStdString();
    EXPECT_FALSE(on.contains("Hidden=true"));
    EXPECT_TRUE(on.contains("\nExec=kiv-monitor\n")); // the installed entry's own lines
    EXPECT_TRUE(on.contains("\nIcon=kiv-monitor\n"));
    expectValid(e.userFile());

    ASSERT_TRUE(e.setEnabled(false, &error)) << error.toStdString();
    EXPECT_FALSE(e.isEnabled());
    const QByteArray off = readFile(e.userFile());
    EXPECT_TRUE(off.contains("\nHidden=true\n")) << off.toStdString();
    EXPECT_TRUE(off.contains("\nX-GNOME-Autostart-enabled=false\n")) << off.toStdString();
    expectValid(e.userFile());

    // The installed entry is byte for byte as before both switches.
    EXPECT_EQ(readFile(systemFile()), installed);
}

// A program run from its own folder has no installed entry: the per-user
// entry starts that program by its full path, quoted where the path needs it.
TEST_F(AutostartEntryTest, WithoutAnInstalledEntryTheRunningProgramIsStarted)
{
    struct Case
    {
        QString program;
        QByteArray exec;
    };
    // An Exec path with a space is quoted; one with $ and % is quoted as well, with $ preceded by
    // two backslashes and % doubled in the file.
    const Case cases[] = {
        {QStringLiteral("/opt/kiv/kiv-monitor"), "Exec=/opt/kiv/kiv-monitor\n"},
        {QStringLiteral("/home/ujian/Kiv Monitor/kiv-monitor"),
         "Exec=\"/home/ujian/Kiv Monitor/kiv-monitor\"\n"},
        {QStringLiteral("/srv/$kiv/100%/kiv-monitor"),
         "Exec=\"/srv/\\\\$kiv/100%%/kiv-monitor\"\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        const AutostartEntry e = entry(c.program);
        // Every case shares the same home, so the previous case's user file is removed first.
        QFile::remove(e.userFile()); // each case starts without one
        EXPECT_TRUE(e.systemFile().isEmpty());
        EXPECT_FALSE(e.isEnabled());
        QString error;
        ASSERT_TRUE(e.setEnabled(true, &error)) << error.toStdString();
        EXPECT_TRUE(e.isEnabled());
        const QByteArray text = readFile(e.userFile());
        EXPECT_TRUE(text.contains(c.exec)) << text.toStdString();
        EXPECT_TRUE(text.contains("\nHidden=false\n")) << text.toStdString();
        expectValid(e.userFile());
    }
}

TEST_F(AutostartEntryTest, AFolderThatCannotBeMadeIsNamedAndNothingChanges)
{
    installSystemEntry();
    // A file where the configuration home's "autostart" folder belongs.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("home/.config")));
    QFile blocker(root.filePath("home/.config/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    // mkpath cannot make the folder where a file stands, so the switch fails, its error names the
    // user file, and the entry stays off.
    EXPECT_FALSE(entry().setEnabled(true, &error));
    EXPECT_TRUE(error.contains(entry().userFile())) << error.toStdString();
    EXPECT_FALSE(entry().isEnabled());
}

TEST(AutostartEntrySwitch, WhatAnEntrySays)
{
    struct Case
    {
        const char *entry;
        bool start;
    };
    // Spaces around "=" and CRLF line ends are still read; an entry with neither key starts; text
    // without a [Desktop Entry] group, including empty text, does not.
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=kiv-monitor\n", true},
        {"[Desktop Entry]\nHidden=true\n", false},
        {"[Desktop Entry]\nHidden = true\n", false},
        {"[Desktop Entry]\nHidden=false\n", true},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\r\nHidden=false\r\nX-GNOME-Autostart-enabled=true\r\n", true},
        // Keys of another group or in a comment say nothing about this one.
        {"[Desktop Entry]\nExec=a\n[Desktop Action x]\nHidden=true\n", true},
        {"[Desktop Entry]\n# Hidden=true\n", true},
        {"Hidden=false\n", false}, // no main group: not an entry
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(AutostartEntry::SaysStart(c.entry), c.start);
    }
}

// The switch replaces the keys in the main group only and adds missing ones
// at its end, before the next group.
TEST(AutostartEntrySwitch, KeysAreSetInTheMainGroupOnly)
{
    const QByteArray entry = "[Desktop Entry]\nType=Application\nHidden=true\nExec=kiv-monitor\n"
                             "\n[Desktop Action Quiet]\nHidden=true\nExec=kiv-monitor\n";
    // The existing Hidden line is changed in place, and the missing key is appended at the end of
    // the main group, before the blank line; the action group's Hidden=true is left alone.
    EXPECT_EQ(AutostartEntry::WithSwitch(entry, true),
              QByteArray("[Desktop Entry]\nType=Application\nHidden=false\nExec=kiv-monitor\n"
                         "X-GNOME-Autostart-enabled=true\n"
                         "\n[Desktop Action Quiet]\nHidden=true\nExec=kiv-monitor\n"));
    // When both keys are missing, X-GNOME-Autostart-enabled is appended before Hidden.
    EXPECT_EQ(
        AutostartEntry::WithSwitch("[Desktop Entry]\nExec=k\n", false),
        QByteArray("[Desktop Entry]\nExec=k\nX-GNOME-Autostart-enabled=false\nHidden=true\n"));
}

// For this process the user's file follows $XDG_CONFIG_HOME, or ~/.config.
TEST(AutostartEntryForThisUser, FollowsTheConfigurationHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // Kept apart from the saved value because qgetenv gives an empty value both for unset and for
    // set-but-empty.
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());

    qputenv("XDG_CONFIG_HOME", home.filePath("cfg").toUtf8());
    EXPECT_EQ(AutostartEntry::ForThisUser(QStringLiteral("/usr/bin/kiv-monitor")).userFile(),
              home.filePath("cfg/autostart/kiv-monitor.desktop"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(AutostartEntry::ForThisUser(QStringLiteral("/usr/bin/kiv-monitor")).userFile(),
              home.filePath(".config/autostart/kiv-monitor.desktop"));

    qputenv("HOME", savedHome);
    // XDG_CONFIG_HOME is set again only if it was set before, since it was unset above; HOME is
    // always restored.
    if (hadConfig)
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

} // namespace
