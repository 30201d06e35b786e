#pragma once

#include <QString>
#include <QStringList>

namespace kiv {

// What the command line asks of the program.
struct ProgramOptions
{
    enum class Action { Run, Help, Version, Demo, Error };
    Action action = Action::Run;
    QString dataDir; // --data DIR
    QString demoDir; // --demo DIR
    QString text;    // the help, the version line, or the error for the operator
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

} // namespace kiv
