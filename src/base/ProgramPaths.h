#pragma once

#include <QString>

namespace kiv {

// Where the program keeps its files. Three layouts:
//  - Portable: everything beside the program file, as on Windows. Chosen when
//    that folder is writable and already holds the settings file.
//  - PerUser: an installed program (its folder under /usr is read-only): the
//    settings file in $XDG_CONFIG_HOME/kiv-monitor/, the message store, the
//    sound folder and the journal in $XDG_DATA_HOME/kiv-monitor/.
//  - DataFolder: "--data DIR" names one folder for all of them, for example a
//    folder copied from a Windows installation.
enum class PathLayout { Portable, PerUser, DataFolder };

// What the layout is decided from; FromEnvironment() fills it for this process.
struct PathInputs
{
    QString programFile; // the running program file
    QString dataOption;  // "--data DIR", empty when not given
    QString configHome;  // $XDG_CONFIG_HOME, or ~/.config when unset or relative
    QString dataHome;    // $XDG_DATA_HOME, or ~/.local/share when unset or relative

    static PathInputs FromEnvironment(const QString &programFile, const QString &dataOption);
};

// The folders in use. Folders end with "/"; file names carry no folder.
struct ProgramFolders
{
    PathLayout layout = PathLayout::Portable;
    QString programDir;
    QString settingsDir;
    QString settingsFileName;
    QString dataDir;
    QString messageStoreName = QStringLiteral("Kiv.db3");
    QString soundFolderName = QStringLiteral("Sound");
    QString journalFolderName = QStringLiteral("Journal");
    QString timetablesFolderName = QStringLiteral("Timetables");
};

// Decides the layout; reads the disk (what exists, what is writable) and
// creates nothing.
ProgramFolders ResolveProgramFolders(const PathInputs &inputs);
// Creates the settings and data folders of a layout that needs them. Returns
// false, with the folder that failed in *failed, when one cannot be made.
bool CreateProgramFolders(const ProgramFolders &folders, QString *failed = nullptr);

// The folders of this process: set once at start-up, read from any thread.
void SetProgramFolders(const ProgramFolders &folders);
ProgramFolders ProgramFoldersInUse();

// The program file's own folder, ending with "/".
QString AppDir();
// The portable layout in dir, settings file name kept: tests and tools use it
// to point the whole program at a scratch folder.
void SetAppDir(const QString &dir);

// One function per location.
QString SettingsFolder();   // ends with "/"
QString SettingsPath();     // SettingsFolder() + IniName()
QString DataFolder();       // ends with "/"
QString MessageStorePath(); // the message database, "Kiv.db3"
QString SoundFolder();      // "Sound", without a trailing "/"
QString JournalFolder();    // "Journal", without a trailing "/"
// The exam calendar's timetables sit beside the journal, in every layout.
QString TimetablesFolder(); // "Timetables", without a trailing "/"

// The settings file's name without its folder: the program file's name with
// its extension (if any) replaced by ".ini".
QString IniName();
void SetIniName(const QString &name);
QString IniNameFor(const QString &programFile);
// The settings file name this process uses for a program file: IniNameFor()
// unless the layout found a settings file of another name (a folder copied
// from Windows holds the Windows program's one).
QString SettingsFileNameFor(const QString &programFile);

int ScreenWidth();
int ScreenHeight();
void SetScreenSize(int width, int height);

} // namespace kiv
