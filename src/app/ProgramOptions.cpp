#include "app/ProgramOptions.h"

#include "base/BuildVersion.h"
#include "base/Clock.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include "core/ProgramSettings.h"
#include "schedule/ScheduleFile.h"
#include "schedule/ScheduleTable.h"
#include "zones/RelayLink.h"

#include <QCommandLineParser>
#include <QCoreApplication>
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
    const QCommandLineOption report(
        QStringLiteral("report"),
        QStringLiteral("Write the day report of DATE (YYYY-MM-DD) as the PDF file FILE and exit; "
                       "needs no display."),
        QStringLiteral("DATE"));
    const QCommandLineOption importTimetables(
        QStringLiteral("import-timetables"),
        QStringLiteral("Read the exam timetables of FILE (CSV: Tanggal;Ruang;Nama;Mulai;Durasi;"
                       "Status) into the calendar, each date named replaced whole, and exit; "
                       "nothing is written when any line is bad."),
        QStringLiteral("FILE"));
    const QCommandLineOption headless(
        QStringLiteral("headless"),
        QCoreApplication::translate(
            "ProgramOptions",
            "Jalankan tanpa jendela (layanan sistem): buka port relai, nyalakan mode otomatis, "
            "tulis catatan ke standard error; berhenti dengan SIGTERM."));
    const QCommandLineOption lang(
        QStringLiteral("lang"),
        QCoreApplication::translate("ProgramOptions",
                                    "Bahasa program: id (Bahasa Indonesia) atau en (English); "
                                    "menggantikan [Misc] Language untuk sekali jalan ini."),
        QStringLiteral("id|en"));
    parser.addOptions({help, version, data, demo, report, importTimetables, headless, lang});
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The PDF file that --report writes."),
                                 QStringLiteral("[FILE]"));

    const QString program = arguments.isEmpty() ? QStringLiteral("kiv-monitor")
                                                : QFileInfo(arguments.first()).fileName();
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
    const QStringList positional = parser.positionalArguments();
    if (!parser.isSet(report) && !positional.isEmpty())
        return fail(QStringLiteral("unexpected argument '%1'").arg(positional.first()));

    // First: the help and every message below speak the chosen language.
    if (parser.isSet(lang)) {
        QString problem;
        result.language = ParseLanguage(parser.value(lang), &problem);
        if (!result.language)
            return fail(QStringLiteral("--lang: ") + problem);
    }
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
    if (parser.isSet(headless)) {
        if (parser.isSet(demo) || parser.isSet(report) || parser.isSet(importTimetables))
            return fail(QCoreApplication::translate(
                "ProgramOptions", "--headless tidak dapat digabung dengan --demo, --report atau "
                                  "--import-timetables"));
        result.action = ProgramOptions::Action::Headless;
        return result;
    }
    if (parser.isSet(importTimetables)) {
        if (parser.isSet(demo) || parser.isSet(report))
            return fail(QStringLiteral(
                "--import-timetables cannot be given together with --demo or --report"));
        result.importFile = parser.value(importTimetables);
        if (result.importFile.isEmpty())
            return fail(QStringLiteral("--import-timetables needs a CSV file"));
        result.action = ProgramOptions::Action::ImportTimetables;
        return result;
    }
    if (parser.isSet(report)) {
        if (parser.isSet(demo))
            return fail(QStringLiteral("--report and --demo cannot be given together"));
        result.reportDate = QDate::fromString(parser.value(report), Qt::ISODate);
        if (!result.reportDate.isValid())
            return fail(QStringLiteral("--report needs a date as YYYY-MM-DD, not '%1'")
                            .arg(parser.value(report)));
        if (positional.size() != 1)
            return fail(QStringLiteral("--report needs one PDF file after the date"));
        result.reportFile = positional.first();
        result.action = ProgramOptions::Action::Report;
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

QString DemoSettingsFileIn(const QString &folder, const QString &programFile)
{
    const ProgramFolders folders =
        ResolveProgramFolders(PathInputs::FromEnvironment(programFile, folder));
    return folders.settingsDir + folders.settingsFileName;
}

QString DemoRelayLinkIn(const QString &folder)
{
    return QDir(folder).absoluteFilePath(QStringLiteral("ttyKIV"));
}

namespace {

const QString ComPortSection = QStringLiteral("ComPort");
const QString TimetableSection = QStringLiteral("Ruang");

struct DemoRoom
{
    const char *name;
    int minutes;
};
// Three rooms are enough to hear the zones open one after another.
constexpr DemoRoom DemoRooms[] = {
    {"Lab Komputer 1", 90}, {"Lab Komputer 2", 90}, {"Ruang 3A", 120}};

// Any room key at all, even an emptied room, is a timetable someone saved.
bool holdsTimetable(const IniFileEdit &file)
{
    for (int n = 1; n <= ZoneCount; ++n)
        for (const char *key : {"Ruang", "Drs", "Awl", "Status"})
            if (!file.read(TimetableSection, QLatin1String(key) + QString::number(n), {}).isEmpty())
                return true;
    return false;
}

void writeDemoTimetable(IniFileEdit &file)
{
    // Only the stored fields are written; the clock is never asked.
    SystemClock clock;
    ScheduleTable rooms(clock);
    int number = 0;
    for (const DemoRoom &demo : DemoRooms) {
        ScheduleRow row;
        row.no = ++number;
        row.ruang = QString::fromUtf8(demo.name);
        row.drs = demo.minutes;
        ApplyStatusText(QStringLiteral("1111111"), row); // active, every milestone on
        rooms.append(row);
    }
    Data_Save(rooms, file);
}

} // namespace

QString LayDemoSettings(const QString &settingsFile, const QString &relayDevice)
{
    try {
        IniFileEdit file(settingsFile);
        const bool newFile = !file.existed();
        const bool rateMissing =
            file.read(ComPortSection, QStringLiteral("BaudRate"), {}).isEmpty();
        const bool deviceMissing =
            file.read(ComPortSection, QStringLiteral("Device"), {}).isEmpty();
        const bool timetableMissing = !holdsTimetable(file);
        // The window writes its first-run values only into a file that does
        // not exist yet, and this one will.
        if (newFile)
            ProgramSettings::writeFirstRunValues(file);
        if (newFile || rateMissing)
            file.write(ComPortSection, QStringLiteral("BaudRate"),
                       QString::number(RelayLink::ControllerBaudRate));
        if (deviceMissing && !relayDevice.isEmpty())
            file.write(ComPortSection, QStringLiteral("Device"), relayDevice);
        if (timetableMissing)
            writeDemoTimetable(file);
        file.commit();
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

QString DemoLaidText(const QString &folder)
{
    return QCoreApplication::translate(
               "kiv-monitor",
               "The demo message store, sounds, settings and timetable are in %1.\n"
               "Start the relay simulator: kiv-relay-sim --link %2 &\n"
               "Start Kiv Monitor with them: kiv-monitor --data %1\n"
               "Then on \"Konfigurasi\" switch the port on, and on \"Monitor 1\" choose "
               "\"Set All\" ▸ \"Now-00\" and press \"Start\".\n")
        .arg(folder, DemoRelayLinkIn(folder));
}

} // namespace kiv
