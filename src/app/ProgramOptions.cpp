/*
 * Turns the command line into a single ProgramOptions answer, and prepares the folder that --demo
 * asks for. ParseProgramOptions checks the options in a fixed order and stops at the first
 * problem, so only one action comes back. For Demo, LayDemoData copies the message store and
 * sounds, LayDemoSettings fills in the settings file, and DemoLaidText tells the operator the next
 * steps. DemoDataFolderFor, DemoSettingsFileIn and DemoRelayLinkIn give the paths these work on.
 * Both Lay functions add only what the target lacks, and they report a failure as a message text
 * that is empty on success.
 */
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
    // parse() is used further down instead of process(), so nothing is printed and the process is
    // not ended here. Help, version and errors come back as text and an exit code for the caller.
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "ProgramOptions",
        "Mengumumkan tahap-tahap ujian lewat pengeras suara hingga delapan ruang."));
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("ProgramOptions", "Tampilkan bantuan ini lalu keluar."));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        QCoreApplication::translate("ProgramOptions", "Tampilkan versi lalu keluar."));
    const QCommandLineOption data(
        QStringLiteral("data"),
        QCoreApplication::translate(
            "ProgramOptions",
            "Simpan berkas pengaturan, Kiv.db3, Sound/ dan Journal/ di DIR (folder "
            "salinan dari instalasi Windows terbaca apa adanya)."),
        QStringLiteral("DIR"));
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QCoreApplication::translate(
            "ProgramOptions",
            "Letakkan data pesan dan suara demo di DIR lalu keluar; sesudah itu jalankan "
            "dengan --data DIR."),
        QStringLiteral("DIR"));
    // --report takes only the date as its value. The PDF path is the single positional argument,
    // which is checked further down.
    const QCommandLineOption report(
        QStringLiteral("report"),
        QCoreApplication::translate(
            "ProgramOptions",
            "Tulis laporan harian TANGGAL (YYYY-MM-DD) sebagai berkas PDF FILE lalu keluar; "
            "tidak perlu layar."),
        QStringLiteral("DATE"));
    const QCommandLineOption importTimetables(
        QStringLiteral("import-timetables"),
        QCoreApplication::translate(
            "ProgramOptions",
            "Baca jadwal ujian dari FILE (CSV: Tanggal;Ruang;Nama;Mulai;Durasi;Status) ke "
            "kalender, tiap tanggal yang disebut diganti seluruhnya, lalu keluar; tidak "
            "ada yang ditulis bila satu baris pun salah."),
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
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate("ProgramOptions", "Berkas PDF yang ditulis --report."),
        QStringLiteral("[FILE]"));

    // Every error starts with the program's file name, not its path: "/usr/bin/kiv-monitor" gives
    // "kiv-monitor". With no arguments at all, the fixed name is used.
    const QString program = arguments.isEmpty() ? QStringLiteral("kiv-monitor")
                                                : QFileInfo(arguments.first()).fileName();
    ProgramOptions result;
    // Marks result as an error with exit code 2, puts the program name in front and the --help
    // hint behind, and returns a copy. Each check below is then a single return.
    auto fail = [&](const QString &message) {
        result.action = ProgramOptions::Action::Error;
        result.text = program + QStringLiteral(": ") + message +
                      QCoreApplication::translate("ProgramOptions",
                                                  "\nLihat '%1 --help' untuk pilihan yang ada.\n")
                          .arg(program);
        result.exitCode = 2;
        return result;
    };
    // Unknown options, and options missing their value, fail here with Qt's own message.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    const QStringList positional = parser.positionalArguments();
    // A positional argument is allowed only as the --report file. Anything else, such as
    // "kiv-monitor foo", is rejected before help or version are looked at.
    if (!parser.isSet(report) && !positional.isEmpty())
        return fail(QCoreApplication::translate("ProgramOptions", "argumen '%1' tidak dikenal")
                        .arg(positional.first()));

    // First: the help and every message below speak the chosen language.
    if (parser.isSet(lang)) {
        QString problem;
        // A value that ParseLanguage rejects fails the whole command line, even next to --help,
        // with the problem text it filled in.
        result.language = ParseLanguage(parser.value(lang), &problem);
        if (!result.language)
            return fail(QStringLiteral("--lang: ") + problem);
    }
    // Help and version are checked before every later option, so "--help --demo x --data y" still
    // shows the help.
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
    // Both options name the data folder to work on, so only one of them may be given.
    if (parser.isSet(data) && parser.isSet(demo))
        return fail(QCoreApplication::translate("ProgramOptions",
                                                "--data dan --demo tidak dapat digabung"));
    result.dataDir = parser.value(data);
    result.demoDir = parser.value(demo);
    // "--data=" with an empty value counts as set, but it names no folder.
    if (parser.isSet(data) && result.dataDir.isEmpty())
        return fail(QCoreApplication::translate("ProgramOptions", "--data perlu sebuah folder"));
    if (parser.isSet(demo)) {
        if (result.demoDir.isEmpty())
            return fail(
                QCoreApplication::translate("ProgramOptions", "--demo perlu sebuah folder"));
        // Demo holds only if none of the checks below fails; --headless, --import-timetables and
        // --report each reject --demo.
        result.action = ProgramOptions::Action::Demo;
    }
    // Headless is checked before the import and the report, so when several are given the headless
    // message is the one shown. For a headless run, --data stays in dataDir.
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
            return fail(QCoreApplication::translate(
                "ProgramOptions",
                "--import-timetables tidak dapat digabung dengan --demo atau --report"));
        // The CSV path is passed on unchecked; whether it exists is left to the import.
        result.importFile = parser.value(importTimetables);
        if (result.importFile.isEmpty())
            return fail(QCoreApplication::translate("ProgramOptions",
                                                    "--import-timetables perlu sebuah berkas CSV"));
        result.action = ProgramOptions::Action::ImportTimetables;
        return result;
    }
    if (parser.isSet(report)) {
        if (parser.isSet(demo))
            return fail(QCoreApplication::translate("ProgramOptions",
                                                    "--report dan --demo tidak dapat digabung"));
        // Only the ISO layout parses. A day that does not exist, or any other layout, gives an
        // invalid date and fails here.
        result.reportDate = QDate::fromString(parser.value(report), Qt::ISODate);
        if (!result.reportDate.isValid())
            return fail(
                QCoreApplication::translate(
                    "ProgramOptions", "--report perlu tanggal berbentuk YYYY-MM-DD, bukan '%1'")
                    .arg(parser.value(report)));
        // No positional argument, or more than one, fails. Otherwise the single one is taken as
        // the PDF path.
        if (positional.size() != 1)
            return fail(QCoreApplication::translate(
                "ProgramOptions", "--report perlu satu berkas PDF sesudah tanggal"));
        result.reportFile = positional.first();
        result.action = ProgramOptions::Action::Report;
    }
    // With none of the action options, action stays Run and carries dataDir and language.
    return result;
}

namespace {

// Rebuilds the tree under from inside to, making folders with mkpath and copying files. It stops
// at the first failure and returns false, leaving what was already copied. QFile::copy does not
// overwrite, so a file already present at the target fails the copy.
bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Each entry's path relative to from is joined to to: with from "/a/Sound", the entry
        // "/a/Sound/x/y.wav" becomes to + "/x/y.wav".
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
    // Both sources are checked before anything is made, so an incomplete installation creates no
    // target folder.
    if (!QFileInfo(store).isFile() || !QFileInfo(sound).isDir())
        return QCoreApplication::translate("ProgramOptions", "data demo tidak terpasang di %1")
            .arg(demoSource);
    if (!QDir().mkpath(target))
        return QCoreApplication::translate("ProgramOptions", "folder %1 tidak dapat dibuat")
            .arg(target);
    const QString storeTarget = target + QStringLiteral("/Kiv.db3");
    // A store already at the target belongs to the operator and is kept; only a missing one is
    // copied.
    if (!QFileInfo::exists(storeTarget)) {
        if (!QFile::copy(store, storeTarget))
            return QCoreApplication::translate("ProgramOptions", "%1 tidak dapat ditulis")
                .arg(storeTarget);
        // Installed files are read-only; the operator edits the copy.
        QFile::setPermissions(storeTarget, QFile::permissions(storeTarget) | QFile::WriteOwner);
    }
    const QString soundTarget = target + QStringLiteral("/Sound");
    // The sound folder is copied only when it is missing as a whole. An existing Sound folder,
    // even a partial one, is left as it is.
    if (!QFileInfo::exists(soundTarget) && !copyTree(sound, soundTarget))
        return QCoreApplication::translate("ProgramOptions", "%1 tidak dapat ditulis")
            .arg(soundTarget);
    return QString();
}

QString DemoDataFolderFor(const QString &programDir)
{
    // cleanPath resolves the "..": "/opt/kiv/bin" gives "/opt/kiv/share/kiv-monitor/demo".
    return QDir::cleanPath(programDir + QStringLiteral("/../share/kiv-monitor/demo"));
}

QString DemoSettingsFileIn(const QString &folder, const QString &programFile)
{
    // Resolves the folders through the same ResolveProgramFolders that a run with --data folder
    // would use. The directory and the file name are joined as they stand, with no separator
    // added.
    const ProgramFolders folders =
        ResolveProgramFolders(PathInputs::FromEnvironment(programFile, folder));
    return folders.settingsDir + folders.settingsFileName;
}

QString DemoRelayLinkIn(const QString &folder)
{
    // A relative folder is resolved against the current directory, so the path returned is
    // absolute.
    return QDir(folder).absoluteFilePath(QStringLiteral("ttyKIV"));
}

namespace {

// [ComPort] holds the relay port's BaudRate and Device; [Ruang] holds the timetable keys.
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
    // Each zone from 1 to ZoneCount has four keys, such as Ruang1, Drs1, Awl1 and Status1, and one
    // non-empty value is enough. A key that reads back empty counts as absent, because a missing
    // key gives the same empty default.
    for (int n = 1; n <= ZoneCount; ++n)
        for (const char *key : {"Ruang", "Drs", "Awl", "Status"})
            if (!file.read(TimetableSection, QLatin1String(key) + QString::number(n), {}).isEmpty())
                return true;
    return false;
}

// Builds the three demo rooms as ScheduleRow values numbered 1 to 3 and stores them through
// Data_Save. The keys therefore come out in the layout the timetable reads back.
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
        // drs holds the room's duration in minutes, taken from DemoRooms. No start time is set.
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
        // Every test is made before anything is written, so the first-run values written into a
        // new file cannot make a key look already present.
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
        // A new file gets the controller's rate whatever the first-run values held. An existing
        // file gets it only when the key is empty.
        if (newFile || rateMissing)
            file.write(ComPortSection, QStringLiteral("BaudRate"),
                       QString::number(RelayLink::ControllerBaudRate));
        // An empty relayDevice leaves a missing Device missing.
        if (deviceMissing && !relayDevice.isEmpty())
            file.write(ComPortSection, QStringLiteral("Device"), relayDevice);
        if (timetableMissing)
            writeDemoTimetable(file);
        // An Error thrown anywhere in the block, commit included, comes back as its message.
        file.commit();
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

QString DemoLaidText(const QString &folder)
{
    // %1 is the folder, used twice, and %2 is the relay link path inside it, as DemoRelayLinkIn
    // gives it.
    return QCoreApplication::translate(
               "kiv-monitor", "Data pesan, suara, pengaturan dan jadwal demo ada di %1.\n"
                              "Jalankan simulator relai: kiv-relay-sim --link %2 &\n"
                              "Jalankan Kiv Monitor dengannya: kiv-monitor --data %1\n"
                              "Lalu di \"Konfigurasi\" nyalakan port, dan di \"Monitor 1\" pilih "
                              "\"Set All\" ▸ \"Now-00\" lalu tekan \"Start\".\n")
        .arg(folder, DemoRelayLinkIn(folder));
}

} // namespace kiv
