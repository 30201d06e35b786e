#include "app/ProgramOptions.h"

#include "base/BuildVersion.h"

#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace kiv {

ProgramOptions ParseProgramOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Announces exam milestones over the loudspeakers of up to eight rooms."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption data(
        QStringLiteral("data"),
        QStringLiteral("Keep the settings file, Kiv.db3, Sound/ and Journal/ in DIR (a folder "
                       "copied from a Windows installation loads as it is)."),
        QStringLiteral("DIR"));
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Lay the demo message store and sounds into DIR and exit; then start with "
                       "--data DIR."),
        QStringLiteral("DIR"));
    parser.addOptions({help, version, data, demo});

    const QString program =
        arguments.isEmpty() ? QStringLiteral("kiv-monitor") : QFileInfo(arguments.first()).fileName();
    ProgramOptions result;
    auto fail = [&](const QString &message) {
        result.action = ProgramOptions::Action::Error;
        result.text = program + QStringLiteral(": ") + message +
                      QStringLiteral("\nTry '%1 --help' for the options.\n").arg(program);
        result.exitCode = 2;
        return result;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    if (parser.isSet(help)) {
        result.action = ProgramOptions::Action::Help;
        result.text = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = ProgramOptions::Action::Version;
        result.text = QStringLiteral("Kiv Monitor %1\n").arg(QString::fromLatin1(BuildVersion));
        return result;
    }
    if (parser.isSet(data) && parser.isSet(demo))
        return fail(QStringLiteral("--data and --demo cannot be given together"));
    result.dataDir = parser.value(data);
    result.demoDir = parser.value(demo);
    if (parser.isSet(data) && result.dataDir.isEmpty())
        return fail(QStringLiteral("--data needs a folder"));
    if (parser.isSet(demo)) {
        if (result.demoDir.isEmpty())
            return fail(QStringLiteral("--demo needs a folder"));
        result.action = ProgramOptions::Action::Demo;
    }
    return result;
}

namespace {

bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        const bool ok = it.fileInfo().isDir() ? QDir().mkpath(target) : QFile::copy(source, target);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

QString LayDemoData(const QString &demoSource, const QString &target)
{
    const QString store = demoSource + QStringLiteral("/Kiv.db3");
    const QString sound = demoSource + QStringLiteral("/Sound");
    if (!QFileInfo(store).isFile() || !QFileInfo(sound).isDir())
        return QStringLiteral("the demo data is not installed in %1").arg(demoSource);
    if (!QDir().mkpath(target))
        return QStringLiteral("cannot make the folder %1").arg(target);
    const QString storeTarget = target + QStringLiteral("/Kiv.db3");
    if (!QFileInfo::exists(storeTarget)) {
        if (!QFile::copy(store, storeTarget))
            return QStringLiteral("cannot write %1").arg(storeTarget);
        // Installed files are read-only; the operator edits the copy.
        QFile::setPermissions(storeTarget, QFile::permissions(storeTarget) | QFile::WriteOwner);
    }
    const QString soundTarget = target + QStringLiteral("/Sound");
    if (!QFileInfo::exists(soundTarget) && !copyTree(sound, soundTarget))
        return QStringLiteral("cannot write %1").arg(soundTarget);
    return QString();
}

QString DemoDataFolderFor(const QString &programDir)
{
    return QDir::cleanPath(programDir + QStringLiteral("/../share/kiv-monitor/demo"));
}

} // namespace kiv
