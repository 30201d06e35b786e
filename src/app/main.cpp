// Kiv2_P: the program. Creates the window, then the data module, and runs the
// event loop; with --headless the data module alone, without a display.
#include "base/AllocatorArenas.h"
#include "app/Kiv2_U.h"
#include "app/ProgramLook.h"
#include "app/ProgramOptions.h"
#include "app/TerminationCloser.h"
#include "base/Clock.h"
#include "base/ErrorBox.h"
#include "base/Formats.h"
#include "base/IniFile.h"
#include "base/InstanceLock.h"
#include "base/ProgramPaths.h"
#include "calendar/TimetableImport.h"
#include "core/HeadlessService.h"
#include "core/Kiv2_DM.h"
#include "core/ServiceLog.h"
#include "core/TerminationSignals.h"
#include "language/ProgramLanguage.h"
#include "report/DayReportPdf.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

// The status of a start refused because another program holds the settings.
constexpr int AlreadyRunningExitCode = 3;

void installMessageBoxes()
{
    kiv::SetErrorBoxHandler([](const QString &text) {
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Error"), text);
    });
    kiv::SetExceptionHandler([](const QString &text) {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), text);
    });
}

// The language the program speaks: --lang, else the settings file's
// "[Misc] Language" (read without making any folder), else Indonesian. Each
// application object of the start gets it before anything is translated.
// Returns what was wrong with the setting, or nothing.
QString installLanguage(QCoreApplication &app, const kiv::ProgramOptions &options)
{
    kiv::LanguageSetting setting;
    if (!options.language) {
        const kiv::ProgramFolders folders =
            kiv::ResolveProgramFolders(kiv::PathInputs::FromEnvironment(
                QCoreApplication::applicationFilePath(), options.dataDir));
        try {
            setting = kiv::LanguageSetting::load(
                kiv::IniFileEdit(folders.settingsDir + folders.settingsFileName));
        } catch (const std::exception &) {
            // An unreadable settings file is told where the start reads it.
        }
    }
    kiv::InstallProgramLanguage(app, options.language.value_or(setting.language));
    return setting.problem;
}

// Reads the command line before any window exists, so --help, --version and
// a mistake work without a display. Returns the exit code when the program is
// to end here.
std::optional<int> handleCommandLine(int argc, char **argv, kiv::ProgramOptions &options)
{
    QCoreApplication app(argc, argv);
    options = kiv::ParseProgramOptions(QCoreApplication::arguments());
    // Read again in the program's language, so the help and the messages are.
    installLanguage(app, options);
    options = kiv::ParseProgramOptions(QCoreApplication::arguments());
    switch (options.action) {
    case kiv::ProgramOptions::Action::Run:
    case kiv::ProgramOptions::Action::Headless:
    case kiv::ProgramOptions::Action::Report:
        return std::nullopt;
    case kiv::ProgramOptions::Action::ImportTimetables: {
        // Only the calendar's folder is written, and only when every line is good.
        kiv::SetProgramFolders(kiv::ResolveProgramFolders(kiv::PathInputs::FromEnvironment(
            QCoreApplication::applicationFilePath(), options.dataDir)));
        QTextStream out(stdout);
        QTextStream err(stderr);
        return kiv::RunTimetableImport(options.importFile, kiv::TimetablesFolder(), out, err);
    }
    case kiv::ProgramOptions::Action::Help:
    case kiv::ProgramOptions::Action::Version:
        std::fputs(qPrintable(options.text), stdout);
        return 0;
    case kiv::ProgramOptions::Action::Error:
        std::fputs(qPrintable(options.text), stderr);
        return options.exitCode;
    case kiv::ProgramOptions::Action::Demo: {
        const QString target = QFileInfo(options.demoDir).absoluteFilePath();
        QString failure = kiv::LayDemoData(
            kiv::DemoDataFolderFor(QCoreApplication::applicationDirPath()), target);
        if (failure.isEmpty())
            failure = kiv::LayDemoSettings(
                kiv::DemoSettingsFileIn(target, QCoreApplication::applicationFilePath()),
                kiv::DemoRelayLinkIn(target));
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "kiv-monitor: %s\n", qPrintable(failure));
            return 1;
        }
        std::fputs(qPrintable(kiv::DemoLaidText(target)), stdout);
        return 0;
    }
    }
    return 1;
}

// Decides where the settings, the message store and the sounds live, and
// makes the folders an installed program needs.
bool setUpProgramFolders(const kiv::ProgramOptions &options)
{
    const kiv::ProgramFolders folders = kiv::ResolveProgramFolders(
        kiv::PathInputs::FromEnvironment(QCoreApplication::applicationFilePath(), options.dataDir));
    QString failed;
    if (!kiv::CreateProgramFolders(folders, &failed)) {
        std::fprintf(stderr, "kiv-monitor: cannot make the folder %s\n", qPrintable(failed));
        return false;
    }
    kiv::SetProgramFolders(folders);
    return true;
}

// --report: the day's report as a PDF, for a cron job or the headless PC; it
// only reads, so it needs neither a display nor the instance lock.
int writeDayReport(int argc, char **argv, const kiv::ProgramOptions &options)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installLanguage(app, options);
    if (!setUpProgramFolders(options))
        return 1;
    kiv::App_SetFormats();
    kiv::SetIniName(kiv::SettingsFileNameFor(QCoreApplication::applicationFilePath()));
    kiv::SystemClock clock;
    const QString error =
        kiv::WriteDayReportPdf(options.reportDate, kiv::JournalFolder(), kiv::SettingsPath(),
                               options.reportFile, clock.now());
    if (!error.isEmpty()) {
        std::fprintf(stderr, "kiv-monitor: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(QFileInfo(options.reportFile).absoluteFilePath()));
    return 0;
}

// Which program holds the folders, for the one that may not start beside it.
QString alreadyRunsText(const kiv::InstanceLock &lock)
{
    const QString holder = lock.holderText();
    const QString text = kiv::InstanceLock::alreadyRunsText(kiv::SettingsPath());
    return holder.isEmpty() ? text : text + QLatin1Char(' ') + holder;
}

// --headless: the core with no window and no display, for the service
// manager; one line per event on standard error, which its journal keeps.
int runHeadless(int argc, char **argv, const kiv::ProgramOptions &options)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kiv Monitor"));
    const QString languageProblem = installLanguage(app, options);
    kiv::ServiceLog log;
    kiv::ServiceLog::installAsQtMessageHandler(log);
    if (!languageProblem.isEmpty())
        log.write(kiv::ServiceLog::Warning, languageProblem);
    const auto toLog = [&log](const QString &text) { log.write(kiv::ServiceLog::Error, text); };
    kiv::SetErrorBoxHandler(toLog);
    kiv::SetExceptionHandler(toLog);
    if (!setUpProgramFolders(options))
        return 1;
    kiv::App_SetFormats();
    kiv::SetIniName(kiv::SettingsFileNameFor(QCoreApplication::applicationFilePath()));

    TerminationSignals terminationSignals;
    kiv::InstanceLock instanceLock(kiv::SettingsPath());
    if (instanceLock.tryLock() == kiv::InstanceLock::Result::HeldByAnother) {
        log.write(kiv::ServiceLog::Error, alreadyRunsText(instanceLock));
        return AlreadyRunningExitCode;
    }

    kiv::SystemClock clock;
    kiv::HeadlessService service(clock, log);
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &app,
                     [&service, &app](int) {
                         service.stop();
                         // Queued behind what the ended worker posted, so its
                         // last lines are told before the loop ends.
                         QMetaObject::invokeMethod(&app, &QCoreApplication::quit,
                                                   Qt::QueuedConnection);
                     });
    if (!service.start())
        return 1;
    return app.exec();
}

} // namespace

int Kiv2_P(int argc, char **argv)
{
    kiv::ProgramOptions options;
    if (const std::optional<int> exitCode = handleCommandLine(argc, argv, options))
        return *exitCode;
    if (options.action == kiv::ProgramOptions::Action::Report)
        return writeDayReport(argc, argv, options);
    if (options.action == kiv::ProgramOptions::Action::Headless)
        return runHeadless(argc, argv, options);

    QApplication app(argc, argv);
    kiv::ApplyProgramLook();
    // A bad language setting is told by the window, with the other settings.
    installLanguage(app, options);

    if (!setUpProgramFolders(options))
        return 1;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        kiv::SetScreenSize(screen->geometry().width(), screen->geometry().height());
    kiv::App_SetFormats();
    kiv::SetIniName(kiv::SettingsFileNameFor(QCoreApplication::applicationFilePath()));
    installMessageBoxes();

    // SIGTERM, SIGINT and SIGHUP end the program the way closing the window
    // does; the handler is in place before anything is written.
    TerminationSignals terminationSignals;

    // A second program on the same settings file would overwrite the first
    // one's settings at its close and fight it for the serial port.
    kiv::InstanceLock instanceLock(kiv::SettingsPath());
    if (instanceLock.tryLock() == kiv::InstanceLock::Result::HeldByAnother) {
        const QString text = alreadyRunsText(instanceLock);
        std::fprintf(stderr, "%s\n", qPrintable(text));
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Kiv Monitor"), text, QMessageBox::Ok);
        // A termination signal ends the box as it ends the program.
        QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &box,
                         &QMessageBox::reject);
        box.exec();
        return AlreadyRunningExitCode;
    }

    kiv::SystemClock clock;
    TFKiv FKiv;
    TDM DM(clock, FKiv);
    FKiv.attachDataModule(DM);

    // An open message box has an event loop of its own; once the close has
    // saved everything, end them all.
    TerminationCloser closer([&FKiv] { return FKiv.close(); }, [] { QApplication::exit(0); });
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &FKiv,
                     [&closer, &FKiv](int) {
                         FKiv.setCloseWithoutAsking(true);
                         closer.request();
                     });

    FKiv.show();
    return app.exec();
}

int main(int argc, char **argv)
{
    // Before any thread exists: the allocator fixes its arena limit then.
    kiv::LimitAllocatorArenas();
    return Kiv2_P(argc, argv);
}
