/*
 * Runs the core without a window. start loads the settings, builds the core with the service log
 * as its view and routes the port manager's signals to the log. It then lets UnattendedStart open
 * the relay port and start automatic mode. stop shuts down the zones, the link and the journal
 * once; the destructor calls it, so an explicit stop followed by destruction does the work only
 * once.
 */
#include "core/HeadlessService.h"

#include "automatic/AutomaticMode.h"
#include "automatic/UnattendedStart.h"
#include "base/AppGuard.h"
#include "base/Clock.h"
#include "base/ErrorBox.h"
#include "base/ProgramPaths.h"
#include "core/Kiv2_DM.h"
#include "core/ProgramSettings.h"
#include "core/ServiceLog.h"
#include "zones/PortManager.h"
#include "zones/RelayLink.h"

#include <QDir>

namespace kiv {

HeadlessService::HeadlessService(Clock &clock, ServiceLog &log,
                                 std::unique_ptr<AudioEndpoint> endpoint, QObject *parent)
    : QObject(parent), m_clock(clock), m_log(log), m_endpoint(std::move(endpoint))
{
}

HeadlessService::~HeadlessService()
{
    stop();
    if (m_dm)
        tell(ServiceLog::Info, tr("Berhenti."));
}

// Each log line is prefixed with the program clock's time, e.g. "08:15:00 | Berhenti.".
void HeadlessService::tell(int priority, const QString &text)
{
    m_log.write(ServiceLog::Priority(priority),
                m_clock.now().time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" | ") +
                    text);
}

// Settings problems are only warned about, and the start goes on. The endpoint is handed to the
// core here. The port signals are connected before the core starts, so link trouble during the
// start is logged. The result is true only when UnattendedStart reports Started.
bool HeadlessService::start()
{
    QStringList problems;
    const ProgramSettings settings = ProgramSettings::load(SettingsPath(), &problems);
    for (const QString &problem : problems)
        tell(ServiceLog::Warning, problem);

    m_dm = std::make_unique<TDM>(m_clock, m_log, std::move(m_endpoint));
    m_log.beginRun();
    tell(ServiceLog::Info, tr("Berjalan tanpa jendela; pengaturan %1, jurnal %2")
                               .arg(QDir::toNativeSeparators(SettingsPath()),
                                    QDir::toNativeSeparators(JournalFolder())));

    PortManager &ports = m_dm->portManager();
    connect(&ports, &PortManager::linkProblem, this,
            [this](const QString &text) { tell(ServiceLog::Error, text); });
    connect(&ports, &PortManager::linkNotice, this,
            [this](const QString &text) { tell(ServiceLog::Notice, text); });
    connect(&ports, &PortManager::messageBox, this,
            [this](const QString &text, const QString &) { tell(ServiceLog::Warning, text); });

    bool started = false;
    App_Guard([&] {
        m_dm->start(settings);
        UnattendedStart::Steps steps;
        steps.portListed = [&ports] { return ports.selectedIndex() >= 0; };
        steps.openPort = [&ports] { ports.setLinkOn(true); };
        steps.linkOpen = [this] { return m_dm->nrComm1().isOpen(); };
        steps.startAutomatic = [this] { m_dm->automaticMode().setRunning(true); };
        steps.report = [this](const QString &text) { tell(ServiceLog::Error, text); };
        started = UnattendedStart::run(true, true, steps) == UnattendedStart::Outcome::Started;
    });
    return started;
}

void HeadlessService::stop()
{
    // Does nothing before start or on a second call.
    if (!m_dm || m_stopped)
        return;
    m_stopped = true;
    AutomaticMode &automatic = m_dm->automaticMode();
    // The all-off goes out while the link is still open; the step that runs
    // ends at once and closes its zones too.
    automatic.setRunning(false);
    m_dm->Com_Close();
    // Each journal file that flushJournal reports as unwritten is logged as an error.
    for (const QString &file : m_dm->flushJournal())
        tell(ServiceLog::Error,
             tr("Jurnal %1 belum tertulis; baris yang tertahan hilang saat program berhenti.")
                 .arg(QDir::toNativeSeparators(file)));
}

} // namespace kiv
