#pragma once

#include "language/ProgramLanguage.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace kiv {

// What the command line asks of the program.
struct ProgramOptions
{
    enum class Action { Run, Headless, Help, Version, Demo, Report, ImportTimetables, Error };
    Action action = Action::Run;
    QString dataDir;  // --data DIR
    QString demoDir;  // --demo DIR
    QDate reportDate; // --report DATE FILE
    QString reportFile;
    QString importFile;                      // --import-timetables FILE.csv
    std::optional<ProgramLanguage> language; // --lang id|en, over [Misc] Language
    QString text; // the help, the version line, or the error for the operator
    int exitCode = 0;
};

// Reads the arguments (the program file first). An unknown option, a missing
// value or a stray argument gives Action::Error, a message and exit code 2.
ProgramOptions ParseProgramOptions(const QStringList &arguments);

// Copies the demo message store and sound folder from demoSource into target,
// each only when target lacks it. Returns an empty text, or what failed.
QString LayDemoData(const QString &demoSource, const QString &target);

// Where the demo data was installed beside a program file: the build tree and
// an installation both keep it in ../share/kiv-monitor/demo from bin/.
QString DemoDataFolderFor(const QString &programDir);

// The settings file that "--data folder" would use for this program file.
QString DemoSettingsFileIn(const QString &folder, const QString &programFile);

// Where the demo expects kiv-relay-sim's pseudo-terminal: folder/ttyKIV.
QString DemoRelayLinkIn(const QString &folder);

// Lays the demo's settings into a settings file, each only where the file has
// none, so an operator's value is never replaced:
//  - a new file first gets the window's first-run values;
//  - [ComPort] BaudRate the controller's rate, so opening the port raises no
//    rate warning; [ComPort] Device relayDevice (when given);
//  - a timetable of three active rooms with names and durations in "Ruang",
//    written by the timetable's own save, when no room key is there at all.
// The rooms have no start: "Set All" > "Now-00" gives them one. Returns an
// empty text, or what failed.
QString LayDemoSettings(const QString &settingsFile, const QString &relayDevice);

// What "--demo folder" tells the operator once the demo is laid.
QString DemoLaidText(const QString &folder);

} // namespace kiv
