/*
 * Builds the program's non-visual parts and binds them to the main window. The constructor creates
 * the schedule table, the relay link and port manager, the message store and sound-list parts, and
 * the system info table. DataModuleCreate then adds the audio parts, and the automatic mode comes
 * last, each part given references to those made before it. bindWindow and bindPortPage connect
 * window signals to these objects and their signals back to the window's controls. The destructor
 * and Com_Close order the shutdown so that the automatic mode's worker stops before the things it
 * uses.
 */
#include "app/Kiv2_DM.h"

#include "announce/AnnouncementLock.h"
#include "announce/BrowserLauncher.h"
#include "announce/Delays.h"
#include "announce/MessageDatabase.h"
#include "announce/MessageTableModel.h"
#include "announce/SoundList.h"
#include "announce/SoundListBuilder.h"
#include "announce/SoundPlayback.h"
#include "announce/SpokenText.h"
#include "announce/TtsEndpoint.h"
#include "app/AppGuard.h"
#include "app/InfoPage.h"
#include "app/Kiv2_U.h"
#include "app/MessagePage.h"
#include "app/ScheduleGridModel.h"
#include "app/TerminalMemo.h"
#include "audio/PulseAudioEndpoint.h"
#include "audio/VolumeControl.h"
#include "automatic/AutomaticMode.h"
#include "automatic/AutomaticModeView.h"
#include "automatic/RecordedAnnouncements.h"
#include "automatic/RelayZoneLink.h"
#include "base/Clock.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include "schedule/ScheduleTable.h"
#include "sysinfo/InfoTable.h"
#include "sysinfo/LinuxSystemFacts.h"
#include "sysinfo/SysInfoRefresher.h"
#include "widgets/ProgressWheel.h"
#include "zones/DeviceCatalog.h"
#include "zones/PortManager.h"
#include "zones/RelayLink.h"
#include "zones/SerialBytePort.h"
#include "zones/dialogs/PortConfigDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>

// What automatic mode shows, on the window's controls.
class WindowAutomaticView : public kiv::AutomaticModeView
{
public:
    // Holds a reference to the window, which must outlive this view; each call goes to the window
    // method of the same name.
    explicit WindowAutomaticView(TFKiv &window) : m_window(window) {}
    void showClock(const QString &longTime, int second) override
    {
        m_window.showClock(longTime, second);
    }
    void showNextTime(const QString &hhmm) override { m_window.showNextTime(hhmm); }
    void refreshStatusBar() override { m_window.refreshStatusBar(); }
    void appendLog(const QString &line) override { m_window.appendLog(line); }
    void clearLog() override { m_window.clearLog(); }
    void setToggle(bool down, const QString &caption) override
    {
        m_window.setToggle(down, caption);
    }
    void setRenumberEnabled(bool enabled) override { m_window.setRenumberEnabled(enabled); }

private:
    TFKiv &m_window;
};

TDM::TDM(kiv::Clock &clock, TFKiv &window, std::unique_ptr<kiv::AudioEndpoint> endpoint,
         QObject *parent)
    : QObject(parent), m_clock(clock), m_table(std::make_unique<kiv::ScheduleTable>(clock)),
      m_endpoint(std::move(endpoint))
{
    setObjectName(QStringLiteral("DM"));
    m_table->setObjectName(QStringLiteral("kiv_mt_"));
    // The grid model reads the table by reference; it is deleted in the destructor's body, before
    // the table member is destroyed.
    m_model = new kiv::ScheduleGridModel(*m_table, this);

    m_link = std::make_unique<kiv::RelayLink>(std::make_unique<kiv::SerialBytePort>());
    m_link->setObjectName(QStringLiteral("nrComm1"));
    m_devices = std::make_unique<kiv::SystemDeviceCatalog>();
    // The port manager takes the link and the device catalog by reference, so both are made first.
    m_ports = std::make_unique<kiv::PortManager>(*m_link, *m_devices);

    m_database = std::make_unique<kiv::MessageDatabase>();
    m_soundList = std::make_unique<kiv::SoundList>();
    m_announcementLock = std::make_unique<kiv::AnnouncementLock>();
    // The builder shares the database, the sound list and the lock made just above.
    m_builder = std::make_unique<kiv::SoundListBuilder>(*m_database, *m_soundList, clock,
                                                        *m_announcementLock);
    m_delays = std::make_unique<kiv::Delays>();
    m_messages = new kiv::MessageTableModel(*m_database, this);
    m_messages->setObjectName(QStringLiteral("msg_zq_"));

    // The processor's speed is ticks against real time, whatever clock the
    // rest of the program follows.
    static kiv::SystemClock realTime;
    // A function-local static lives until program exit, so the facts object's reference to it
    // stays valid as long as this object lives.
    m_facts = std::make_unique<kiv::LinuxSystemFacts>(realTime);
    m_infoTable = new kiv::InfoTable(this);
    m_infoTable->setObjectName(QStringLiteral("Info_mTbl_"));
    m_sysInfo = std::make_unique<kiv::SysInfoRefresher>(*m_facts, *m_infoTable);

    // The audio parts must exist before the announcements below, which take the playback by
    // reference.
    DataModuleCreate();

    m_zoneLink = std::make_unique<kiv::RelayZoneLink>(*m_link);
    m_announcements = std::make_unique<kiv::RecordedAnnouncements>(
        *m_database, *m_soundList, *m_builder, *m_playback, *m_announcementLock);

    // The window is attached before the automatic mode is built with the window's scan().
    window.attachDataModule(*this);
    m_automaticView = std::make_unique<WindowAutomaticView>(window);
    m_automatic = std::make_unique<kiv::AutomaticMode>(
        clock, *window.scan(), *m_zoneLink, *m_announcements,
        [delays = m_delays.get()] { return delays->ComTxDelay(); }, *m_automaticView);
    bindWindow(window);
}

TDM::~TDM()
{
    // The worker uses the link, the store and the player: it ends first. The
    // grid's query uses the database connection: it goes before the store.
    m_automatic.reset();
    // Deleting the child models now also removes them from this object's children, so QObject's
    // own cleanup does not delete them again.
    delete m_messages;
    m_messages = nullptr;
    delete m_model;
    m_model = nullptr;
}

void TDM::DataModuleCreate()
{
    // The audio endpoint: the default output of the PulseAudio (or PipeWire)
    // server; without one, setting the level does nothing.
    if (!m_endpoint)
        m_endpoint = std::make_unique<kiv::PulseAudioEndpoint>();
    m_volume = std::make_unique<kiv::VolumeControl>(
        *m_endpoint, [link = m_link.get()] { return link->zoneState(); });
    m_playback = std::make_unique<kiv::SoundPlayback>(
        *m_soundList, *m_announcementLock, [volume = m_volume.get()] { volume->Vol_AutoAjust(); });

    m_browser = std::make_unique<kiv::DesktopBrowserLauncher>();
    const kiv::TtsSettings tts = kiv::TtsSettings::read(kiv::SettingsPath());
    m_spokenText = std::make_unique<kiv::SpokenText>(
        [volume = m_volume.get()] { volume->Vol_AutoAjust(); }, m_clock, *m_browser, tts);
    // Spoken text works without internet: the program serves the address
    // itself when the setting points at this machine.
    if (const auto port = kiv::TtsEndpoint::localPortFor(tts.host)) {
        m_ttsEndpoint = std::make_unique<kiv::TtsEndpoint>();
        // A listen result of 0 is only warned about, and startup goes on.
        if (m_ttsEndpoint->listen(*port) == 0)
            qWarning("text-to-speech endpoint: port %u is taken", unsigned(*port));
    }
}

void TDM::bindWindow(TFKiv &window)
{
    connect(&window, &TFKiv::gateWheelClicked, this,
            [this](int zone) { m_link->Com_SendTag(1, zone); });
    connect(&window, &TFKiv::allZonesOffClicked, this,
            [this] { m_link->Com_SendTag(1, kiv::RelayLink::AllOffCode); });
    connect(m_link.get(), &kiv::RelayLink::Com_ShowZone, &window, [&window](int zone, bool on) {
        // A zone with no wheel on the window is ignored; an on zone's inner colour turns green, an
        // off one white.
        if (TProgressWheel *wheel = window.gateWheel(zone))
            wheel->setColorInner(on ? QColor(0, 255, 0) : QColor(Qt::white));
    });

    connect(&window, &TFKiv::autoToggled, this, [this](bool down) {
        kiv::App_Guard([this, down] { m_automatic->Auto_spB_StartClick(down); });
    });
    connect(&window, &TFKiv::autoStopRequested, this, [this] { m_automatic->requestStop(); });

    connect(&window, &TFKiv::volumeRowChanged, this,
            [this](int row, int value) { m_volume->volumeRows().setValue(row, value); });
    connect(&window, &TFKiv::autoVolumeToggled, this,
            [this](bool on) { m_volume->auto_ckb_VolClick(on); });
    connect(&window, &TFKiv::delayChanged, this,
            [this](int tag, int value) { m_delays->dly_ud_mp3Changing(tag, value); });

    // The hourglass while a sound list is built, on the worker's builds too.
    m_builder->setBusyCursor([](bool busy) {
        // With qApp as the context, the cursor change runs on the GUI thread even when the build
        // runs on the worker. Override cursors stack, so each busy call must be matched by one
        // not-busy call.
        QMetaObject::invokeMethod(qApp, [busy] {
            if (busy)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        });
    });

    // The sound list is filled on the worker too; the memo follows it queued.
    connect(
        m_soundList.get(), &kiv::SoundList::linesChanged, &window,
        [&window](const QStringList &lines) {
            // The queued connection delivers the lines on the window's thread, where the memo may
            // be touched.
            window.Sound_mm_List->setPlainText(lines.join(QLatin1Char('\n')));
        },
        Qt::QueuedConnection);

    window.Info_DbGrid->setModel(m_infoTable);
    bindPortPage(window);
    // Both pages are children of this object and live as long as it does.
    new kiv::MessagePage(*this, window, this);
    new kiv::InfoPage(*m_infoTable, *window.Info_DbGrid, this);
}

void TDM::bindPortPage(TFKiv &window)
{
    // The port manager calls this when settings need editing; the dialog's result goes back to the
    // manager.
    m_ports->setConfigDialog([&window](kiv::PortSettings &settings, const QStringList &devices) {
        return kiv::PortConfigDialog::edit(&window, settings, devices);
    });
    window.Com1_nrDeviceBox->setModel(m_ports->deviceModel());
    window.Com1_lvProperties->setModel(m_ports->properties());
    // Widens the first column of the properties view to 150 px.
    window.Com1_lvProperties->header()->resizeSection(0, 150);
    connect(window.Com1_nrDeviceBox, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { m_ports->selectDevice(index); });
    connect(m_ports.get(), &kiv::PortManager::selectionChanged, &window,
            [&window](int index) { window.Com1_nrDeviceBox->setCurrentIndex(index); });
    connect(&window, &TFKiv::linkToggleClicked, this, [this](bool down) {
        kiv::App_Guard([this, down] { m_ports->Com1_spB_StartClick(down); });
    });
    connect(m_ports.get(), &kiv::PortManager::stateChanged, &window,
            [this, &window] { showPortState(window); });
    connect(m_link.get(), &kiv::RelayLink::activeChanged, &window,
            [this, &window] { showPortState(window); });
    connect(m_ports.get(), &kiv::PortManager::messageBox, &window,
            [&window](const QString &text, const QString &caption) {
                QMessageBox::critical(&window, caption, text);
            });
    connect(&window, &TFKiv::comMenuTriggered, this, [this](int tag) {
        kiv::App_Guard([this, tag] { m_ports->Com_mnu_ReloadDeviceClick(tag); });
    });
    connect(m_ports.get(), &kiv::PortManager::clearTerminalRequested, window.Com1_mm,
            &QPlainTextEdit::clear);
    connect(m_ports.get(), &kiv::PortManager::copyTerminalRequested, &window,
            [&window] { QApplication::clipboard()->setText(window.Com1_mm->toPlainText()); });

    // The terminal: raw chunks as they come, then the parser's line; typed
    // characters go out as bytes and are not shown.
    connect(m_link.get(), &kiv::RelayLink::terminalReceived, &window,
            [&window](const QByteArray &chunk) {
                // Each byte becomes one character, and trimmed strips the chunk's leading and
                // trailing whitespace, line ends included, before it is appended as its own line.
                window.Com1_mm->appendPlainText(QString::fromLatin1(chunk).trimmed());
            });
    connect(m_link.get(), &kiv::RelayLink::terminalLine, &window,
            [&window](const QString &line) { window.Com1_mm->appendPlainText(line); });
    connect(&window, &TFKiv::terminalKeyTyped, this,
            [this](const QByteArray &bytes) { m_link->sendTerminalBytes(bytes); });
    // After telling the manager that the terminal is connected, the state is shown once, so the
    // page matches before any signal comes.
    m_ports->setTerminalBound(true);
    showPortState(window);
}

void TDM::showPortState(TFKiv &window)
{
    window.Com1_spB_Start->setChecked(m_ports->toggleDown());
    window.Com1_spB_Start->setText(m_ports->toggleCaption());
    window.Com1_nrDeviceBox->setEnabled(m_ports->portListEnabled());
    window.Com1_nrDeviceBox->setCurrentIndex(m_ports->selectedIndex());
    // Commands count as open only when the manager allows them and the link is actually open.
    window.setLinkOpen(m_ports->commandsEnabled() && m_link->isOpen());
}

void TDM::setComPort(int portNo, int baudRate)
{
    m_link->setPortNumber(quint16(portNo));
    m_link->setBaudRate(baudRate);
    // A device named in the settings (a USB adapter, the simulator) wins
    // over the port number.
    const QString device = kiv::Ini_ReadString(kiv::IniName(), QStringLiteral("ComPort"),
                                               QStringLiteral("Device"), QString());
    // An empty Device entry leaves the port number in charge; the device list is reloaded either
    // way.
    if (!device.isEmpty())
        m_link->setDevice(device);
    m_ports->reloadDevices();
}

int TDM::comPortNo() const
{
    return m_link->portNumber();
}

int TDM::comBaudRate() const
{
    return m_link->baudRate();
}

void TDM::Com_Close()
{
    // Waiting for the worker first keeps it from using the link after it is closed.
    m_automatic->waitForWorker();
    m_link->close();
}

float TDM::Vol_GetLevel()
{
    return m_volume->Vol_GetLevel();
}

void TDM::Vol_SetLevel(int vol)
{
    m_volume->Vol_SetLevel(vol);
}

void TDM::SysInfo_Refresh()
{
    m_sysInfo->SysInfo_Refresh();
}

void TDM::openMessageQuery()
{
    // An open query is left alone; only a closed one is tried again.
    if (m_messages->isOpen())
        return;
    try {
        m_messages->open();
        m_storeProblem.clear();
    } catch (const kiv::Error &e) {
        // Every activation tries again, but a missing store is told once,
        // not each time the operator comes back to the window.
        if (e.message() == m_storeProblem)
            return;
        m_storeProblem = e.message();
        throw;
    }
}

void TDM::setPaths(const QString &databaseFile, const QString &soundDir)
{
    // The paths are kept in databaseName and SoundDir and also handed to the database and the
    // playback.
    databaseName = databaseFile;
    SoundDir = soundDir;
    m_database->setFilePath(databaseFile);
    m_playback->setSoundDir(soundDir);
}
