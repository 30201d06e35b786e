/*
 * Reads and writes the desktop entry that starts the program at log-in. isEnabled prefers the
 * user's file and otherwise uses the first system autostart folder that holds one. setEnabled
 * starts from that system entry, or from a default one when it has no [Desktop Entry] group. It
 * sets Hidden and X-GNOME-Autostart-enabled in that group and replaces the user's file with the
 * result. Parsing is line-based, and only the main group is ever read or changed.
 */
#include "base/AutostartEntry.h"

#include "base/BoundedFile.h"
#include "base/FileReplace.h"
#include "base/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct AutostartEntryTexts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::AutostartEntry)
};

} // namespace

namespace {

const QByteArray MainGroup = "[Desktop Entry]";
const QByteArray HiddenKey = "Hidden";
const QByteArray GnomeKey = "X-GNOME-Autostart-enabled";

bool isGroupHeader(const QByteArray &line)
{
    return line.startsWith('[');
}

// The key of a "Key=Value" line; empty for comments and blank lines.
QByteArray keyOf(const QByteArray &line)
{
    if (line.startsWith('#'))
        return {};
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? QByteArray() : line.left(eq).trimmed();
}

QByteArray valueOf(const QByteArray &line)
{
    // Only called on lines whose key already matched, so an '=' is present.
    return line.mid(line.indexOf('=') + 1).trimmed();
}

// The lines of the main group, with the index just after its header and
// the index where it ends.
struct GroupRange
{
    qsizetype begin = -1;
    qsizetype end = -1;
};

GroupRange mainGroupOf(const QList<QByteArray> &lines)
{
    GroupRange range;
    // The header must match exactly after trimming, and the group runs to the next line starting
    // with '[' or to the end. For example, ["#c", "[Desktop Entry]", "Exec=x", "[Other]"] gives
    // begin 2 and end 3; with no header, begin stays -1.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (range.begin < 0) {
            if (line == MainGroup)
                range.begin = i + 1;
        } else if (isGroupHeader(line)) {
            range.end = i;
            return range;
        }
    }
    if (range.begin >= 0)
        range.end = lines.size();
    return range;
}

QList<QByteArray> linesOf(const QByteArray &text)
{
    // One trailing newline is dropped so split yields no empty last line, and CRLF lines lose
    // their '\r'. Empty text gives no lines at all.
    QByteArray body = text;
    if (body.endsWith('\n'))
        body.chop(1);
    QList<QByteArray> lines = body.isEmpty() ? QList<QByteArray>() : body.split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// The program as one argument of Exec: quoted when it holds a character the
// Exec syntax reserves, then escaped as every string value is.
QByteArray execArgument(const QString &programFile)
{
    static const QByteArray Reserved = " \t\"'\\><~|&;$*?#()`";
    QByteArray arg = programFile.toUtf8();
    bool quote = false;
    for (const char c : arg)
        quote = quote || Reserved.contains(c);
    // For example, /a$b is quoted because of '$' and becomes "/a\$b", and the escaping below then
    // makes it "/a\\$b".
    if (quote) {
        QByteArray quoted = "\"";
        for (const char c : arg) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        arg = quoted + '"';
    }
    // This second layer covers the whole value, so it also doubles backslashes that the quoting
    // added. '%' is doubled because Exec reads a single '%' as a field code.
    arg.replace("\\", "\\\\");
    arg.replace("%", "%%");
    return arg;
}

QString firstExisting(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString file = QDir(folder).filePath(QString::fromLatin1(AutostartEntry::FileName));
        if (QFileInfo(file).isFile())
            return file;
    }
    return {};
}

// A desktop entry is a few hundred bytes; what is bigger, or no regular file,
// reads as no entry.
constexpr qint64 EntryLimitBytes = 64 * 1024;

QByteArray readAll(const QString &file)
{
    return BoundedFile::read(file, EntryLimitBytes, QString()).bytes;
}

} // namespace

AutostartEntry::AutostartEntry(const QString &configHome, const QStringList &systemFolders,
                               const QString &programFile)
    : m_configHome(configHome), m_systemFolders(systemFolders), m_programFile(programFile)
{
}

AutostartEntry AutostartEntry::ForThisUser(const QString &programFile)
{
    const QString configHome = PathInputs::FromEnvironment(programFile, {}).configHome;
    // $XDG_CONFIG_DIRS: absolute entries only, /etc/xdg when none is left.
    QStringList dirs;
    // An unset variable splits into one empty string, which is not absolute and is dropped.
    for (const QString &dir : qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':')))
        if (QDir::isAbsolutePath(dir))
            dirs << dir;
    if (dirs.isEmpty())
        dirs << QStringLiteral("/etc/xdg");
    // A package installed under another prefix (/usr/local) has its own etc.
    dirs << QDir::cleanPath(QFileInfo(programFile).absolutePath() + QStringLiteral("/../etc/xdg"));
    for (QString &dir : dirs)
        dir += QStringLiteral("/autostart");
    return AutostartEntry(configHome, dirs, programFile);
}

QString AutostartEntry::userFile() const
{
    return QDir(m_configHome)
        .filePath(QStringLiteral("autostart/") + QString::fromLatin1(FileName));
}

QString AutostartEntry::systemFile() const
{
    return firstExisting(m_systemFolders);
}

bool AutostartEntry::isEnabled() const
{
    // An existing user file decides alone, even when it disables the start.
    if (QFileInfo(userFile()).isFile())
        return SaysStart(readAll(userFile()));
    const QString system = systemFile();
    return !system.isEmpty() && SaysStart(readAll(system));
}

bool AutostartEntry::setEnabled(bool on, QString *error) const
{
    const QString system = systemFile();
    QByteArray entry = system.isEmpty() ? QByteArray() : readAll(system);
    // A system file that is missing, too big or lacking the main group gives way to the default
    // entry, so the written file has an Exec line.
    if (mainGroupOf(linesOf(entry)).begin < 0)
        entry = DefaultEntry(m_programFile);
    const QString file = userFile();
    auto failed = [error, &file](const QString &why) {
        if (error)
            *error = file + QStringLiteral(": ") + why;
        return false;
    };
    // The autostart folder under the config home may not exist yet.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return failed(AutostartEntryTexts::tr("foldernya tidak dapat dibuat"));
    const ReplaceOutcome outcome = FileReplace().replace(file, WithSwitch(entry, on));
    if (!outcome.ok)
        return failed(outcome.reason);
    return true;
}

QByteArray AutostartEntry::WithSwitch(const QByteArray &entry, bool on)
{
    QList<QByteArray> lines = linesOf(entry);
    GroupRange group = mainGroupOf(lines);
    // With no main group, a header goes on top and the range becomes the empty span just after it.
    if (group.begin < 0) {
        lines.prepend(MainGroup);
        group = {1, 1};
    }
    const QByteArray hidden = HiddenKey + '=' + (on ? "false" : "true");
    const QByteArray gnome = GnomeKey + '=' + (on ? "true" : "false");
    bool hiddenSet = false;
    bool gnomeSet = false;
    for (qsizetype i = group.begin; i < group.end; ++i) {
        const QByteArray key = keyOf(lines[i]);
        if (key == HiddenKey) {
            lines[i] = hidden;
            hiddenSet = true;
        } else if (key == GnomeKey) {
            lines[i] = gnome;
            gnomeSet = true;
        }
    }
    // New keys go at the end of the main group, before the next group.
    qsizetype at = group.end;
    // Trailing blank lines are stepped back over, so a blank line before the next group stays
    // after the new keys. X-GNOME-Autostart-enabled is inserted first and Hidden right after it.
    while (at > group.begin && lines[at - 1].trimmed().isEmpty())
        --at;
    if (!gnomeSet)
        lines.insert(at++, gnome);
    if (!hiddenSet)
        lines.insert(at, hidden);
    return lines.join('\n') + '\n';
}

QByteArray AutostartEntry::DefaultEntry(const QString &programFile)
{
    // A newline could not stay within the one Exec line, so the bare program name is used then.
    const QByteArray exec = programFile.isEmpty() || programFile.contains(QLatin1Char('\n'))
                                ? QByteArray("kiv-monitor")
                                : execArgument(QFileInfo(programFile).absoluteFilePath());
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kiv Monitor\n"
           "Comment=Start Kiv Monitor at log-in, for unattended operation\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=kiv-monitor\n"
           "Terminal=false\n";
}

bool AutostartEntry::SaysStart(const QByteArray &entry)
{
    const QList<QByteArray> lines = linesOf(entry);
    const GroupRange group = mainGroupOf(lines);
    // A text without the main group counts as not starting.
    if (group.begin < 0)
        return false;
    // Starting is the default. Any Hidden=true or X-GNOME-Autostart-enabled=false in the main
    // group turns it off, wherever it stands and however often it repeats. Values are compared
    // exactly, so Hidden=True does not count.
    bool start = true;
    for (qsizetype i = group.begin; i < group.end; ++i) {
        const QByteArray key = keyOf(lines[i]);
        if (key == HiddenKey && valueOf(lines[i]) == "true")
            start = false;
        else if (key == GnomeKey && valueOf(lines[i]) == "false")
            start = false;
    }
    return start;
}

} // namespace kiv
