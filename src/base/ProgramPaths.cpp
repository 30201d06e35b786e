/*
 * Decides and holds the folders of the process: ResolveProgramFolders picks a layout from
 * PathInputs and the disk, CreateProgramFolders makes its folders, and SetProgramFolders stores
 * the result in process-wide state under pathMutex. Every location getter copies that state
 * through ProgramFoldersInUse. The INI name is kept apart under the same lock, the screen size in
 * atomics without it.
 */
#include "base/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <mutex>
#include <unistd.h>

namespace kiv {
namespace {

const QString OwnFolderName = QStringLiteral("kiv-monitor");

std::mutex pathMutex;
// False until SetProgramFolders or the fallback in foldersInUse fills the folders; read and
// written only under pathMutex.
bool foldersSet = false;
ProgramFolders folders;
QString iniName;
std::atomic<int> screenWidth{0};
std::atomic<int> screenHeight{0};

QString withSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString absoluteFolder(const QString &dir)
{
    // absolutePath resolves a relative dir against the current working directory, and cleanPath
    // drops "." and ".." parts.
    return withSlash(QDir::cleanPath(QDir(dir).absolutePath()));
}

// A folder copied from Windows may spell "Kiv.db3" or "Sound" in other letter
// case; Windows never cared, so neither do we when the exact name is absent.
QString entryNamed(const QString &dir, const QString &name)
{
    if (QFileInfo::exists(dir + name))
        return name;
    const QStringList entries =
        QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    // With no match the requested name is kept, so a file or folder still to be created gets the
    // default spelling.
    return name;
}

// The settings file of a data folder: the program's own name when present,
// else the folder's only INI file (a Windows program file has another name),
// else the program's own name, to be created.
QString settingsFileIn(const QString &dir, const QString &ownName)
{
    if (QFileInfo::exists(dir + ownName))
        return ownName;
    const QStringList inis =
        QDir(dir).entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI"),
                             QStringLiteral("*.Ini")},
                            QDir::Files | QDir::Readable);
    // Two or more INI files are ambiguous, so the program's own name is used then as well.
    return inis.size() == 1 ? inis.first() : ownName;
}

void lookUpDataNames(ProgramFolders &result)
{
    result.messageStoreName = entryNamed(result.dataDir, result.messageStoreName);
    result.soundFolderName = entryNamed(result.dataDir, result.soundFolderName);
    result.journalFolderName = entryNamed(result.dataDir, result.journalFolderName);
}

QString xdgHome(const char *variable, const QString &fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    // The XDG base directory rules say a relative path is to be ignored.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
}

ProgramFolders foldersInUse()
{
    // Callers hold pathMutex. Without a QCoreApplication the application folder is unknown, so the
    // defaults stay and the fallback is tried again on the next call.
    if (!foldersSet && QCoreApplication::instance()) {
        const QString dir = withSlash(QCoreApplication::applicationDirPath());
        folders.layout = PathLayout::Portable;
        folders.programDir = folders.settingsDir = folders.dataDir = dir;
        foldersSet = true;
    }
    return folders;
}

} // namespace

PathInputs PathInputs::FromEnvironment(const QString &programFile, const QString &dataOption)
{
    PathInputs inputs;
    inputs.programFile = programFile;
    inputs.dataOption = dataOption;
    inputs.configHome = xdgHome("XDG_CONFIG_HOME", QStringLiteral(".config"));
    inputs.dataHome = xdgHome("XDG_DATA_HOME", QStringLiteral(".local/share"));
    return inputs;
}

ProgramFolders ResolveProgramFolders(const PathInputs &inputs)
{
    ProgramFolders result;
    result.programDir = absoluteFolder(QFileInfo(inputs.programFile).absolutePath());
    const QString ownIni = IniNameFor(inputs.programFile);
    result.settingsFileName = ownIni;

    if (!inputs.dataOption.isEmpty()) {
        result.layout = PathLayout::DataFolder;
        result.settingsDir = result.dataDir = absoluteFolder(inputs.dataOption);
        result.settingsFileName = settingsFileIn(result.dataDir, ownIni);
    } else if (::access(QFile::encodeName(result.programDir).constData(), W_OK) == 0 &&
               QFileInfo(result.programDir + ownIni).isFile()) {
        result.layout = PathLayout::Portable;
        result.settingsDir = result.dataDir = result.programDir;
    } else {
        result.layout = PathLayout::PerUser;
        result.settingsDir = absoluteFolder(inputs.configHome) + OwnFolderName + QLatin1Char('/');
        result.dataDir = absoluteFolder(inputs.dataHome) + OwnFolderName + QLatin1Char('/');
    }
    // Runs for every layout, so only the folder that holds the data is searched for other letter
    // cases.
    lookUpDataNames(result);
    return result;
}

bool CreateProgramFolders(const ProgramFolders &wanted, QString *failed)
{
    // The settings folder is tried first, and on failure the data folder is not attempted. mkpath
    // also succeeds for a folder that already exists, so a portable layout passes.
    for (const QString &dir : {wanted.settingsDir, wanted.dataDir}) {
        if (!QDir().mkpath(dir)) {
            if (failed)
                *failed = dir;
            return false;
        }
    }
    return true;
}

void SetProgramFolders(const ProgramFolders &wanted)
{
    std::lock_guard<std::mutex> lock(pathMutex);
    folders = wanted;
    foldersSet = true;
}

ProgramFolders ProgramFoldersInUse()
{
    std::lock_guard<std::mutex> lock(pathMutex);
    return foldersInUse();
}

QString AppDir()
{
    return ProgramFoldersInUse().programDir;
}

void SetAppDir(const QString &dir)
{
    ProgramFolders portable;
    portable.layout = PathLayout::Portable;
    // settingsFileName stays empty here, so SettingsFileNameFor falls back to IniNameFor; the
    // separate IniName() value is not touched.
    portable.programDir = portable.settingsDir = portable.dataDir = withSlash(dir);
    SetProgramFolders(portable);
}

QString SettingsFolder()
{
    return ProgramFoldersInUse().settingsDir;
}

QString SettingsPath()
{
    return SettingsFolder() + IniName();
}

QString DataFolder()
{
    return ProgramFoldersInUse().dataDir;
}

QString MessageStorePath()
{
    const ProgramFolders f = ProgramFoldersInUse();
    return f.dataDir + f.messageStoreName;
}

QString SoundFolder()
{
    const ProgramFolders f = ProgramFoldersInUse();
    return f.dataDir + f.soundFolderName;
}

QString JournalFolder()
{
    const ProgramFolders f = ProgramFoldersInUse();
    return f.dataDir + f.journalFolderName;
}

QString TimetablesFolder()
{
    const ProgramFolders f = ProgramFoldersInUse();
    return f.dataDir + f.timetablesFolderName;
}

QString IniName()
{
    std::lock_guard<std::mutex> lock(pathMutex);
    return iniName;
}

void SetIniName(const QString &name)
{
    std::lock_guard<std::mutex> lock(pathMutex);
    iniName = name;
}

QString IniNameFor(const QString &programFile)
{
    const QFileInfo info(programFile);
    const QString suffix = info.suffix();
    // "/usr/bin/kiv-monitor" has no suffix and gives "kiv-monitor.ini"; "a.b.exe" gives "a.b.ini",
    // since completeBaseName drops only the last suffix.
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    return base + QStringLiteral(".ini");
}

QString SettingsFileNameFor(const QString &programFile)
{
    const QString chosen = ProgramFoldersInUse().settingsFileName;
    // An empty name means the folders in use came from the fallback in foldersInUse or from
    // SetAppDir.
    return chosen.isEmpty() ? IniNameFor(programFile) : chosen;
}

int ScreenWidth()
{
    return screenWidth;
}

int ScreenHeight()
{
    return screenHeight;
}

void SetScreenSize(int width, int height)
{
    // Atomic, so ScreenWidth and ScreenHeight can be read from any thread without pathMutex; the
    // two values are stored one after the other.
    screenWidth = width;
    screenHeight = height;
}

} // namespace kiv
