#include "app/Kiv2_U.h"
#include "app/WebSettingsPanel.h"

#include "announce/Delays.h"
#include "announce/MessageTableModel.h"
#include "announce/SoundList.h"
#include "announce/SoundListBuilder.h"
#include "app/ColorSetting.h"
#include "app/ErrorPanel.h"
#include "app/GateProgressFeed.h"
#include "app/InfoPage.h"
#include "app/LockKeyState.h"
#include "app/MessageNavDataSet.h"
#include "app/MessagePage.h"
#include "app/OperatorPlayback.h"
#include "app/ScheduleGridDelegate.h"
#include "app/TerminalMemo.h"
#include "app/TimetableGrid.h"
#include "app/UpDown.h"
#include "app/UpcomingMilestonesModel.h"
#include "app/Version.h"
#include "app/WidgetHelpers.h"
#include "audio/VolumeControl.h"
#include "audio/VolumeRows.h"
#include "automatic/AutomaticMode.h"
#include "automatic/JournalText.h"
#include "automatic/UnattendedStart.h"
#include "base/AppGuard.h"
#include "base/AutostartEntry.h"
#include "base/BuildVersion.h"
#include "base/Clock.h"
#include "base/ErrorBox.h"
#include "base/FolderWriteCheck.h"
#include "base/Formats.h"
#include "base/IniFile.h"
#include "base/IntegerText.h"
#include "base/MinuteTicker.h"
#include "base/ProgramPaths.h"
#include "base/TimeOfDay.h"
#include "calendar/DayTimetableSwitch.h"
#include "calendar/TimetableCalendar.h"
#include "calendar/ui/CalendarPage.h"
#include "core/ProgramSettings.h"
#include "core/ScheduleGridModel.h"
#include "core/WindowCore.h"
#include "report/dialogs/DayReportDialog.h"
#include "schedule/MilestoneScan.h"
#include "schedule/ScheduleCommands.h"
#include "schedule/ScheduleTable.h"
#include "sysinfo/InfoTable.h"
#include "sysinfo/MemoryStatus.h"
#include "sysinfo/ValueFormats.h"
#include "widgets/ProgressWheel.h"
#include "widgets/qor_dbNavigator.h"
#include "zones/PortManager.h"
#include "zones/RelayLink.h"
#include "zones/ZoneStatus.h"
#include "zones/dialogs/PortConfigDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace {

// The inner colour of a gate wheel while the link reports nothing.
const QColor ZoneUnknownColour(192, 192, 192);

// The red panel's topics: a message of a topic stays until the event that
// answers it.
QString problemTopic(kiv::AutomaticModeView::Problem problem)
{
    switch (problem) {
    case kiv::AutomaticModeView::Problem::Controller:
        return QStringLiteral("controller");
    case kiv::AutomaticModeView::Problem::Announcement:
        return QStringLiteral("announcement");
    case kiv::AutomaticModeView::Problem::Journal:
        return QStringLiteral("journal");
    }
    return {};
}
const QString LinkTopic = QStringLiteral("link");

constexpr int OuterWidth = 1042;
constexpr int OuterHeight = 734;

// Physical memory in use, as the information page counts it; empty when the
// kernel's counters cannot be read.
QString memoryInUseText()
{
    const kiv::MemoryStatus memory = kiv::ReadMemoryStatus();
    if (memory.totalPhys == 0)
        return {};
    return kiv::FormatKilobytes(memory.totalPhys - memory.availPhys);
}

} // namespace

namespace kiv {
QString FileVersion()
{
    return QString::fromLatin1(BuildVersion);
}
} // namespace kiv

TFKiv::TFKiv(QWidget *parent, const QString &programFile)
    : QMainWindow(parent),
      m_programFile(programFile.isEmpty() ? QCoreApplication::applicationFilePath() : programFile)
{
    setObjectName(QStringLiteral("FKiv"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    resize(1000, 512);

    mon_pgc = new QTabWidget(this);
    mon_pgc->setObjectName(QStringLiteral("mon_pgc"));
    setCentralWidget(mon_pgc);
    mon1_ts = new QWidget;
    mon1_ts->setObjectName(QStringLiteral("mon1_ts"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    Info_ts = new QWidget;
    Info_ts->setObjectName(QStringLiteral("Info_ts"));
    mon_pgc->addTab(mon1_ts, tr("Monitor 1"));
    mon_pgc->addTab(TabSheet3, tr("Konfigurasi"));
    mon_pgc->addTab(Info_ts, tr("Info"));
    connect(mon_pgc, &QTabWidget::currentChanged, this, &TFKiv::showPageFirstTime);

    buildMonitorPage(mon1_ts);
    buildConfigPage(TabSheet3);
    buildInfoPage(Info_ts);

    // Not waited for: the window goes on painting and the worker announcing
    // while the question is open.
    confirmStopDuringExam = [this](std::function<void(bool)> answer) {
        auto *box = new QMessageBox(
            QMessageBox::Question, tr("Hentikan otomatis?"),
            tr("Ujian sedang berlangsung. Jika dihentikan, pengumuman berikutnya tidak akan "
               "diputar. Hentikan mode otomatis?"),
            QMessageBox::NoButton, this);
        box->setObjectName(QStringLiteral("StopDuringExam_box"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        QPushButton *stop = box->addButton(tr("Hentikan"), QMessageBox::DestructiveRole);
        QPushButton *keep = box->addButton(tr("Tetap berjalan"), QMessageBox::RejectRole);
        box->setDefaultButton(keep);
        box->setEscapeButton(keep);
        connect(box, &QMessageBox::finished, this,
                [box, stop, answer] { answer(box->clickedButton() == stop); });
        box->open();
    };

    FormCreate();
}

TFKiv::~TFKiv()
{
    // The grid's model lives in the data module: detach it first.
    if (m1_dbg)
        m1_dbg->setModel(nullptr);
}

kiv::WindowCore *TFKiv::dataModule() const
{
    return m_dm;
}

void TFKiv::attachDataModule(kiv::WindowCore &core)
{
    m_dm = &core;
    bindTimetable(core);
    // A change of the status page's settings takes effect at once.
    connect(web_Panel, &kiv::WebSettingsPanel::settingsChanged, &core,
            [&core] { kiv::App_Guard([&core] { core.restartStatusPage(); }); });
    connect(web_Panel, &kiv::WebSettingsPanel::saveFailed, this,
            [](const QString &message) { kiv::App_ShowException(message); });

    connect(&core, &kiv::WindowCore::timetableSourceChanged, this, [this](const QString &label) {
        Systembar1_Jadwal->setText(label);
        Systembar1_Jadwal->setToolTip(tr("Jadwal yang berlaku hari ini"));
    });

    bindAnnouncing(core.announcingServices());
    bindPortPage(core.portServices());
    bindPages(core);
}

void TFKiv::bindTimetable(kiv::WindowCore &core)
{
    const kiv::TimetableServices timetable = core.timetableServices();
    m1_dbg->setModel(&timetable.grid);
    // The gate wheels follow the timetable's progress, painted or not.
    auto *gateFeed = new kiv::GateProgressFeed(timetable.grid, &timetable.grid);
    connect(gateFeed, &kiv::GateProgressFeed::roomProgress, this, [this](int room, int prog) {
        if (TProgressWheel *wheel = gateWheel(room))
            wheel->setPosition(prog);
    });
    gateFeed->announceAll();
    const auto &columns = kiv::TimetableColumns();
    for (int i = 0; i < kiv::GridColumnCount; ++i)
        m1_dbg->horizontalHeader()->resizeSection(i, columns[size_t(i)].width);
    // Remaining minutes, progress, what comes next and the status bar's time
    // change only when a minute begins: one wake a minute, whatever the mode.
    m_upcoming = new kiv::UpcomingMilestonesModel(timetable.table,
                                                  kiv::UpcomingMilestonesModel::DefaultRows, &core);
    NextMilestones_tbl->setModel(m_upcoming);
    m_minuteTicker = new kiv::MinuteTicker(timetable.clock, &core);
    connect(m_minuteTicker, &kiv::MinuteTicker::minuteStarted, this, [this] {
        refreshStatusBar();
        refreshTimetable();
        if (!Auto_spB_Start->isChecked())
            lbl_NextTime->setText(nextMilestoneText());
    });
    m_minuteTicker->start();
    // The big clock is the window's own: it ticks while the worker announces,
    // and with automatic mode off, so the program never looks hung.
    m_secondTicker = new kiv::SecondTicker(timetable.clock, &core);
    const auto tick = [this](const QDateTime &now) {
        showClock(kiv::TimeOfDay::fromQTime(now.time()).longText(), now.time().second());
    };
    // The lock keys' lights are read when a lock key is let go and with the
    // minute's status bar, not each second: a question to the display server
    // every second would wake the program for nothing.
    qApp->installEventFilter(this);
    connect(m_secondTicker, &kiv::SecondTicker::secondStarted, this, tick);
    m_secondTicker->start();
    tick(timetable.clock.now());
    lbl_NextTime->setText(nextMilestoneText());
}

void TFKiv::bindAnnouncing(const kiv::AnnouncingServices &services)
{
    // The hourglass while a sound list is built, on the worker's builds too.
    services.soundListBuilder.setBusyCursor([](bool busy) {
        QMetaObject::invokeMethod(qApp, [busy] {
            if (busy)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        });
    });
    kiv::RelayLink &link = services.zones;
    connect(this, &TFKiv::gateWheelClicked, &link,
            [&link](int zone) { link.Com_SendTag(1, zone); });
    connect(this, &TFKiv::allZonesOffClicked, &link,
            [&link] { link.Com_SendTag(1, kiv::RelayLink::AllOffCode); });
    connect(&link, &kiv::RelayLink::Com_ShowZone, this, [this](int zone, bool on) {
        if (TProgressWheel *wheel = gateWheel(zone))
            wheel->setColorInner(on ? QColor(0, 255, 0) : QColor(Qt::white));
    });
    // A link that closed or vanished reports nothing: the wheels say "unknown"
    // rather than keep a state the controller may no longer have.
    // Until the controller has reported since the port opened, too: white
    // would claim "off" for zones nobody has seen.
    const auto showUnknown = [this] {
        for (int zone = 1; zone <= kiv::ZoneCount; ++zone)
            if (TProgressWheel *wheel = gateWheel(zone))
                wheel->setColorInner(ZoneUnknownColour);
    };
    connect(&link, &kiv::RelayLink::zoneStateChanged, this, [showUnknown](const QString &state) {
        if (!kiv::ZoneStatus::fromText(state).isKnown())
            showUnknown();
    });
    if (!link.zoneState().isKnown())
        showUnknown();

    // The connections end with the core, whose objects they use.
    QObject *core = m_dm.data();
    kiv::AutomaticMode &automatic = services.automaticMode;
    connect(this, &TFKiv::autoToggled, core, [&automatic](bool down) {
        kiv::App_Guard([&automatic, down] { automatic.setRunning(down); });
    });
    connect(this, &TFKiv::autoStopRequested, core, [&automatic] { automatic.requestStop(); });

    kiv::VolumeControl &volume = services.volume;
    connect(this, &TFKiv::volumeRowClicked, core,
            [&volume](int row, int value) { volume.setRowLevel(row, value); });
    connect(this, &TFKiv::masterWheelClicked, core, [&volume] { volume.showOutputLevel(); });
    connect(this, &TFKiv::volumeRowChanged, core,
            [&volume](int row, int value) { volume.volumeRows().setValue(row, value); });
    connect(&volume.volumeRows(), &kiv::VolumeRows::valueChanged, this, [this](int row, int value) {
        if (row >= 0 && row < kiv::VolumeRows::Count)
            VolumeRows[size_t(row)].upDown->setPosition(value);
    });
    connect(&volume.volumeRows(), &kiv::VolumeRows::wheelChanged, this, [this](int row, int value) {
        if (row >= 0 && row < kiv::VolumeRows::Count)
            VolumeRows[size_t(row)].wheel->setPosition(value);
    });
    connect(this, &TFKiv::autoVolumeToggled, core,
            [&volume](bool on) { volume.setAutomaticVolume(on); });
    kiv::Delays &delays = services.delays;
    connect(this, &TFKiv::delayChanged, core,
            [&delays](int tag, int value) { delays.set(tag, value); });

    // The sound list is filled on the worker too; the memo follows it queued.
    connect(
        &services.soundList, &kiv::SoundList::linesChanged, this,
        [this](const QStringList &lines) {
            Sound_mm_List->setPlainText(lines.join(QLatin1Char('\n')));
        },
        Qt::QueuedConnection);
}

void TFKiv::bindPortPage(const kiv::PortServices &services)
{
    kiv::PortManager &ports = services.ports;
    kiv::RelayLink &link = services.link;
    ports.setConfigDialog([this](kiv::PortSettings &settings, const QStringList &devices) {
        return kiv::PortConfigDialog::edit(this, settings, devices);
    });
    Com1_nrDeviceBox->setModel(ports.deviceModel());
    Com1_lvProperties->setModel(ports.properties());
    Com1_lvProperties->header()->resizeSection(0, 150);
    connect(Com1_nrDeviceBox, qOverload<int>(&QComboBox::activated), &ports,
            [&ports](int index) { ports.selectDevice(index); });
    connect(&ports, &kiv::PortManager::selectionChanged, this,
            [this](int index) { Com1_nrDeviceBox->setCurrentIndex(index); });
    connect(this, &TFKiv::linkToggleClicked, &ports,
            [&ports](bool down) { kiv::App_Guard([&ports, down] { ports.setLinkOn(down); }); });
    connect(&ports, &kiv::PortManager::stateChanged, this, &TFKiv::showPortState);
    connect(&link, &kiv::RelayLink::activeChanged, this, &TFKiv::showPortState);
    connect(&ports, &kiv::PortManager::linkProblem, this, [this](const QString &text) {
        const QString line = logTime() + QStringLiteral(" | ") + kiv::ShownErrorLabel() +
                             QStringLiteral(": ") + text;
        appendLog(line);
        Systembar1_Error->showError(line, LinkTopic);
    });
    // A link that is open again answers what the panel said about it.
    connect(&link, &kiv::RelayLink::activeChanged, this, [this](bool open) {
        if (open)
            Systembar1_Error->clearTopic(LinkTopic);
    });
    connect(&ports, &kiv::PortManager::linkNotice, this,
            [this](const QString &text) { appendLog(logTime() + QStringLiteral(" | ") + text); });
    connect(&link, &kiv::RelayLink::receiveLineTooLong, this, [this](int kept) {
        appendLog(logTime() + QStringLiteral(" | The controller sent a line longer than %1 bytes; "
                                             "only its last %1 bytes are read")
                                  .arg(kept));
    });
    connect(&ports, &kiv::PortManager::messageBox, this,
            [this](const QString &text, const QString &caption) {
                QMessageBox::critical(this, caption, text);
            });
    connect(this, &TFKiv::comMenuTriggered, &ports,
            [&ports](int tag) { kiv::App_Guard([&ports, tag] { ports.runMenuCommand(tag); }); });
    connect(&ports, &kiv::PortManager::clearTerminalRequested, Com1_mm, &QPlainTextEdit::clear);
    connect(&ports, &kiv::PortManager::copyTerminalRequested, this,
            [this] { QApplication::clipboard()->setText(Com1_mm->toPlainText()); });

    // The terminal: raw chunks as they come, then the parser's line; typed
    // characters go out as bytes and are not shown.
    connect(&link, &kiv::RelayLink::terminalReceived, this, [this](const QByteArray &chunk) {
        Com1_mm->appendPlainText(QString::fromLatin1(chunk).trimmed());
    });
    connect(&link, &kiv::RelayLink::terminalLine, this,
            [this](const QString &line) { Com1_mm->appendPlainText(line); });
    connect(this, &TFKiv::terminalKeyTyped, &link,
            [&link](const QByteArray &bytes) { link.sendTerminalBytes(bytes); });
    ports.setTerminalBound(true);
    // The devices are read when the Konfigurasi page is first shown.
    if (mon_pgc->currentWidget() == TabSheet3)
        ports.readDevicesOnce();
    showPortState();
}

QString TFKiv::logTime() const
{
    const QDateTime now = m_dm ? m_dm->clock().now() : QDateTime::currentDateTime();
    return kiv::TimeOfDay::fromQTime(now.time()).longText();
}

void TFKiv::showPortState()
{
    if (!m_dm)
        return;
    const kiv::PortServices port = m_dm->portServices();
    Com1_spB_Start->setChecked(port.ports.toggleDown());
    Com1_spB_Start->setText(port.ports.toggleCaption());
    Com1_nrDeviceBox->setEnabled(port.ports.portListEnabled());
    // Asking for the selection reads the machine's devices; until the page
    // is first shown nobody sees the box (selectionChanged follows later).
    if (port.ports.devicesRead())
        Com1_nrDeviceBox->setCurrentIndex(port.ports.selectedIndex());
    setLinkOpen(port.ports.commandsEnabled() && port.link.isOpen());
}

void TFKiv::bindPages(kiv::WindowCore &core)
{
    // The pages use the core's objects: they go with it.
    Info_DbGrid->setModel(&core.infoTable());
    new kiv::InfoPage(core.infoTable(), *Info_DbGrid, &core);

    const kiv::MessageServices message = core.messageServices();
    auto *messages = new kiv::MessagePage(
        message.messages,
        {message.announcer, message.operatorAnnouncement, message.spokenText, message.delays},
        {*this, *msg_dbg, *msg_dbNav, *Brw_rg_Browser, [this] { return m_renumberEnabled; },
         msg_btn_Stop},
        &core);
    m_messagePage = messages;

    m_calendarTab = kiv::named(new QWidget(mon_pgc), "Calendar_ts");
    auto *calendarLayout = new QVBoxLayout(m_calendarTab);
    calendarLayout->setContentsMargins(0, 0, 0, 0);
    mon_pgc->insertTab(mon_pgc->indexOf(Info_ts), m_calendarTab, tr("Kalender"));
    if (mon_pgc->currentWidget() == m_calendarTab)
        buildCalendarPage();
    connect(this, &TFKiv::instantMessageAnnounceRequested, messages,
            &kiv::MessagePage::msg2_mnu_UmumkanClick);
}

// --- Start-up and shut-down --------------------------------------------------

void TFKiv::FormCreate()
{
    FirstRun = true;
    kiv::SetIniName(kiv::SettingsFileNameFor(m_programFile));
    kiv::App_SetFormats();
    // A folder that takes no file (read-only, full) starts the program all
    // the same, with the settings read and nothing written over; it is told
    // once the window stands.
    const QString settingsFolderProblem =
        kiv::FolderWriteProblem(kiv::SettingsFolder(), tr("Folder pengaturan"));
    if (settingsFolderProblem.isEmpty() && !QFileInfo::exists(kiv::SettingsPath()))
        kiv::App_Guard([this] { writeFirstRunValues(); });
    loadSettings();
    showLanguageSetting();
    if (!settingsFolderProblem.isEmpty())
        m_settingsProblems << settingsFolderProblem;
    kiv::App_Guard([this] {
        readTerminalColours(m_settings);
        mon_pgc->setCurrentIndex(0);
        m1_dbg->setFixedHeight(243);
        placeWindow();
        uti_pgc->setCurrentIndex(0);
        msg_pgc->setCurrentIndex(0);
    });
}

void TFKiv::writeFirstRunValues()
{
    kiv::IniFileEdit file(kiv::IniName());
    kiv::ProgramSettings::writeFirstRunValues(file);
    file.commit();
}

void TFKiv::loadSettings()
{
    m_settingsProblems.clear();
    m_settings = kiv::ProgramSettings::load(kiv::IniName(), &m_settingsProblems);
}

void TFKiv::readTerminalColours(const kiv::ProgramSettings &settings)
{
    const int background = settings.backgroundColourValue();
    const int text = settings.fontColourValue();
    QPalette palette = Com1_mm->palette();
    palette.setColor(QPalette::Base, kiv::ColorFromSetting(background));
    palette.setColor(QPalette::Text, kiv::ColorFromSetting(text));
    Com1_mm->setPalette(palette);
}

void TFKiv::placeWindow()
{
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(OuterWidth - frame.width(), OuterHeight - frame.height());
    if (QScreen *s = screen()) {
        const QRect area = s->geometry();
        move(area.left() + (area.width() - OuterWidth) / 2,
             area.top() + (area.height() - OuterHeight) / 2);
    }
}

void TFKiv::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // The frame is known only now; keep the outer size and the centre.
    placeWindow();
    // The start-up's work (the timetable, the port, automatic mode) comes
    // right after the first frame, so the window stands at once: the first
    // exposure paints it, and the call posted meanwhile runs after that
    // paint. A window that is shown but never activated (no window manager)
    // still gets its start-up so; one that nothing exposes (started
    // minimised) gets it a moment later all the same. A close before it runs
    // the start-up first (FormClose).
    m_awaitingFirstFrame = true;
    if (QWindow *window = windowHandle())
        window->installEventFilter(this);
    QTimer::singleShot(StartUpLatestMs, this, [this] { startUpAfterFirstFrame(); });
}

void TFKiv::startUpAfterFirstFrame()
{
    m_awaitingFirstFrame = false;
    if (QWindow *window = windowHandle())
        window->removeEventFilter(this);
    if (FirstRun)
        FormActivate();
}

void TFKiv::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // An activation before the first frame leaves the start-up to it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_awaitingFirstFrame)
        FormActivate();
}

void TFKiv::FormActivate()
{
    const bool first = FirstRun && m_dm;
    if (FirstRun && m_dm) {
        FirstRun = false;
        kiv::App_Guard([this] {
            kiv::WindowCore &core = *m_dm;
            const kiv::ProgramSettings &settings = m_settings;
            // Before any step that may stop the start-up.
            auto_ckb_OpenPort->setChecked(settings.autoOpenPortOn());
            auto_ckb_Start->setChecked(settings.autoStartOn());
            auto_ckb_Autostart->setChecked(
                kiv::AutostartEntry::ForThisUser(m_programFile).isEnabled());
            core.start(settings);
            // The boxes show what the core took: the volume rows' up-downs and
            // wheels follow their rows already.
            auto_ckb_Vol->setChecked(settings.autoVolumeOn());
            const kiv::Delays &delays = core.announcingServices().delays;
            dly_ud_mp3->setPosition(delays.Mp3Delay());
            dly_ud_brw->setPosition(delays.BrowserDelay());
            dly_ud_CTX->setPosition(delays.ComTxDelay());
            web_Panel->load(kiv::SettingsPath());
            // Where this copy keeps its files: beside the program, per user,
            // or the folder named with --data.
            const kiv::StoragePaths paths = core.storagePaths();
            info_mm2->appendPlainText(
                QStringLiteral("db3   : ") + paths.messageStore + QStringLiteral("\n") +
                QStringLiteral("Sound : ") + paths.soundFolder + QStringLiteral("\nIni   : ") +
                kiv::SettingsPath() + QStringLiteral("\nLog   : ") + kiv::JournalFolder());
            Sound_mm_List->clear();
            setWindowTitle(QStringLiteral("Kiv Monitor  v.") + kiv::FileVersion() +
                           QStringLiteral("     ") +
                           kiv::FormatShortDate(core.clock().now().date()));
            // The information page measures the processor for half a second:
            // it is built when the operator first looks at it.
            if (mon_pgc->currentWidget() == Info_ts)
                core.SysInfo_Refresh();
            else
                m_infoPending = true;
            refreshStatusBar();
        });
    }
    // The message grid is of no use to a close.
    if (m_dm && !m_closing)
        kiv::App_Guard([this] { m_dm->openMessageQuery(); });
    if (!first)
        return;
    if (!m_closing)
        startUnattended();
    // Told once the window stands: its box then has the timetable behind it,
    // and a termination signal already closes the program. A close that comes
    // first does not wait for the operator's OK, and an unattended start has
    // already happened: the box holds nobody up.
    const QStringList problems = std::exchange(m_settingsProblems, {});
    if (!m_closing)
        for (const QString &problem : problems)
            kiv::App_ShowException(problem);
}

void TFKiv::startUnattended()
{
    const kiv::PortManager &ports = m_dm->portServices().ports;
    kiv::UnattendedStart::Steps steps;
    steps.portListed = [&ports] { return ports.selectedIndex() >= 0; };
    steps.openPort = [this] {
        Com1_spB_Start->setChecked(true);
        emit linkToggleClicked(true);
    };
    // What enables the Start toggle.
    steps.linkOpen = [this] { return m_linkOpen; };
    steps.startAutomatic = [this] {
        Auto_spB_Start->setChecked(true);
        Auto_spB_StartClick();
    };
    steps.report = [this](const QString &text) {
        const QString line = logTime() + QStringLiteral(" | ") + text;
        appendLog(line);
        showError(line);
    };
    kiv::UnattendedStart::run(auto_ckb_OpenPort->isChecked(), auto_ckb_Start->isChecked(), steps);
}

void TFKiv::auto_ckb_OpenPortClick()
{
    // Written at once: the power cut this is for may come before any close.
    kiv::App_Guard([this] {
        kiv::ProgramSettings settings;
        settings.setUnattended(auto_ckb_OpenPort->isChecked(), auto_ckb_Start->isChecked());
        settings.saveUnattended(kiv::IniName());
    });
}

void TFKiv::auto_ckb_AutostartClick()
{
    const kiv::AutostartEntry entry = kiv::AutostartEntry::ForThisUser(m_programFile);
    QString error;
    if (!entry.setEnabled(auto_ckb_Autostart->isChecked(), &error)) {
        const QString what = auto_ckb_Autostart->isChecked()
                                 ? tr("mulai saat login tidak dapat dinyalakan: %1")
                                 : tr("mulai saat login tidak dapat dimatikan: %1");
        const QString line = logTime() + QStringLiteral(" | ") + kiv::ShownErrorLabel() +
                             QStringLiteral(": ") + what.arg(error);
        appendLog(line);
        showError(line);
    }
    // The box shows what the session will do, whatever was written.
    auto_ckb_Autostart->setChecked(entry.isEnabled());
}

bool TFKiv::FormClose()
{
    // A close that comes before the first activation (a signal right after the
    // start, before the first frame) would write back a timetable that was
    // never loaded. Nobody is there to answer a box during that close: what
    // the start-up reports goes to the log and the error panel instead.
    if (FirstRun) {
        m_closing = true;
        const kiv::MessageHandler boxes = kiv::SetExceptionHandler([this](const QString &text) {
            const QString line = logTime() + QStringLiteral(" | ") + kiv::ShownErrorLabel() +
                                 QStringLiteral(": ") + kiv::ExceptionText(text);
            qWarning().noquote() << line;
            appendLog(line);
            showError(line);
        });
        FormActivate();
        kiv::SetExceptionHandler(boxes);
        m_closing = false;
    }
    emit autoStopRequested();
    Auto_spB_Start->setChecked(false);
    Auto_spB_StartClick();
    if (!m_dm)
        return true;
    m_dm->Com_Close();
    // The operator's file ends too, playing or still waiting its turn behind
    // the automatic announcement that just ended; the announcer's own close
    // (with the data module) answers what is left.
    if (m_messagePage)
        m_messagePage->operatorPlayback().endForClose();
    // An edit still open in the message grid is kept, as a database grid
    // posts it when the form closes; a store that refuses it is told, and the
    // close goes on.
    if (m_messagePage) {
        const QString refused = m_messagePage->msg_ds().postQuietly();
        if (!refused.isEmpty()) {
            const QString line = logTime() + QStringLiteral(" | ") + kiv::ShownErrorLabel() +
                                 QStringLiteral(": ") +
                                 tr("perubahan di tabel pesan tidak tersimpan: %1").arg(refused);
            appendLog(line);
            qWarning("%s", qPrintable(line));
        }
    }
    const auto save = [this] {
        // The timetable and every value in one replace of the file: a kill
        // during the close leaves the old file or the new one, never a mix.
        kiv::IniFileEdit file(kiv::IniName());
        m_dm->saveTimetable(file);
        currentSettings().save(file);
        file.commit();
        m_dm->Vol_SetLevel(VolumeRows[kiv::VolumeRows::Master].upDown->position());
    };
    // Journal lines the disk refused so far get their last chance.
    QStringList unsaved;
    for (const QString &file : m_dm->flushJournal())
        unsaved << tr("Jurnal %1 belum tertulis; baris yang tertahan hilang saat program "
                      "ditutup.")
                       .arg(QDir::toNativeSeparators(file));
    if (!m_closeWithoutAsking) {
        for (const QString &line : unsaved)
            qWarning("%s", qPrintable(line));
        // The operator is there: the settings that cannot be written are
        // told in a box and the window stays open, so nothing is lost.
        return kiv::App_Guard(save);
    }
    // A shutdown cannot wait for anyone: what could not be saved is named on
    // standard error (the session's or the service's log) and the close ends.
    try {
        save();
    } catch (const std::exception &e) {
        unsaved << QString::fromUtf8(e.what());
    }
    for (const QString &line : unsaved)
        qWarning("kiv-monitor: %s", qPrintable(line));
    return true;
}

kiv::ProgramSettings TFKiv::currentSettings() const
{
    kiv::ProgramSettings settings = m_settings;
    const kiv::LinkPort link = m_dm->linkPort();
    settings.port = QString::number(link.portNumber);
    settings.baudRate = QString::number(link.baudRate);
    settings.device = link.device;
    // The positions, which the delays in force follow; a box being typed
    // into may be empty.
    settings.mp3Delay = QString::number(dly_ud_mp3->position());
    settings.browserDelay = QString::number(dly_ud_brw->position());
    settings.comTxDelay = QString::number(dly_ud_CTX->position());
    for (int k = 1; k <= kiv::ZoneCount; ++k)
        settings.volumes[size_t(k)] = QString::number(VolumeRows[size_t(k)].upDown->position());
    settings.autoVolume = auto_ckb_Vol->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    settings.setUnattended(auto_ckb_OpenPort->isChecked(), auto_ckb_Start->isChecked());
    return settings;
}

void TFKiv::closeEvent(QCloseEvent *event)
{
    if (FormClose()) {
        if (m_minuteTicker)
            m_minuteTicker->stop();
        if (m_secondTicker)
            m_secondTicker->stop();
        event->accept();
    } else {
        event->ignore();
    }
}

// --- What automatic mode shows -----------------------------------------------

void TFKiv::showClock(const QString &longTime, int second)
{
    // Set only what changed: each call repaints its control.
    if (lbl_jam->text() != longTime)
        lbl_jam->setText(longTime);
    ProgressWheel1->setPosition(second);
}

void TFKiv::showNextTime(const QString &hhmm)
{
    // "Nothing pending" is the scan's 23:59; the operator sees the day's next
    // milestone (there is none while automatic mode runs) or nothing.
    const QString text =
        hhmm == kiv::MilestoneScan::noNextTime().hhmm() ? nextMilestoneText() : hhmm;
    if (lbl_NextTime->text() != text)
        lbl_NextTime->setText(text);
    if (m_dm) {
        const kiv::TimetableServices timetable = m_dm->timetableServices();
        timetable.grid.setNextTime(timetable.scan.nextTime()); // the yellow marks
        timetable.grid.refresh();
    }
    if (m_upcoming)
        m_upcoming->refresh();
}

void TFKiv::refreshStatusBar()
{
    const QDateTime now = m_dm ? m_dm->clock().now() : QDateTime::currentDateTime();
    SystembarPanels[0]->setText(memoryInUseText());
    showLockKeys();
    SystembarPanels[2]->setText(kiv::FormatDateTime(QStringLiteral("ddd dd-MMM-yyyy"), now));
    SystembarPanels[3]->setText(kiv::FormatDateTime(QStringLiteral("HH:mm"), now));
}

void TFKiv::appendLog(const QString &line)
{
    hist_mm->appendPlainText(line);
}

void TFKiv::clearLog()
{
    hist_mm->clear();
}

void TFKiv::setToggle(bool down, const QString &caption)
{
    Auto_spB_Start->setChecked(down);
    Auto_spB_Start->setText(caption);
    Auto_spB_Start->setIcon(down ? stopPicture() : startPicture());
    Auto_spB_Start->setEnabled(m_linkOpen || down);
}

void TFKiv::setRenumberEnabled(bool enabled)
{
    m_renumberEnabled = enabled;
    if (auto *renumber = findChild<QAction *>(QStringLiteral("msg1_mnu_Renum")))
        renumber->setEnabled(enabled);
}

void TFKiv::showError(const QString &line)
{
    Systembar1_Error->showError(line);
}

void TFKiv::showProblem(Problem problem, const QString &line)
{
    Systembar1_Error->showError(line, problemTopic(problem));
}

void TFKiv::clearProblem(Problem problem)
{
    Systembar1_Error->clearTopic(problemTopic(problem));
}

void TFKiv::setLinkOpen(bool open)
{
    m_linkOpen = open;
    Shp_btn_All->setEnabled(open);
    // "Stop" must work with the link closed or the adapter pulled; only a
    // start needs the link.
    Auto_spB_Start->setEnabled(open || Auto_spB_Start->isChecked());
}

void TFKiv::refreshTimetable()
{
    if (m_dm)
        m_dm->timetableServices().grid.refresh();
    if (m_upcoming)
        m_upcoming->refresh();
}

void TFKiv::buildCalendarPage()
{
    if (!m_dm || !m_calendarTab || m_calendarTab->findChild<kiv::CalendarPage *>())
        return;
    kiv::WindowCore &core = *m_dm;
    // The exam calendar: another date is edited in its own file, never in the
    // running timetable; a change to today's reloads it.
    auto *page =
        new kiv::CalendarPage(kiv::TimetableCalendar::InUse(), core.clock(), m_calendarTab);
    m_calendarTab->layout()->addWidget(page);
    page->show();
    connect(page, &kiv::CalendarPage::dateChanged, &core, [&core](const QDate &date) {
        if (kiv::DayTimetableSwitch *days = core.dayTimetables())
            days->reloadIfRunning(date);
    });
}

void TFKiv::showPageFirstTime(int index)
{
    if (mon_pgc->widget(index) == m_calendarTab)
        kiv::App_Guard([this] { buildCalendarPage(); });
    if (m_dm && mon_pgc->widget(index) == TabSheet3)
        kiv::App_Guard([this] { m_dm->portServices().ports.readDevicesOnce(); });
    if (m_infoPending && m_dm && mon_pgc->widget(index) == Info_ts) {
        m_infoPending = false;
        kiv::App_Guard([this] { m_dm->SysInfo_Refresh(); });
    }
}

// --- Handlers ------------------------------------------------------------------

QString TFKiv::meJamText() const
{
    return kiv::MaskedText(me_jam);
}

void TFKiv::m1_btn_AwlClick()
{
    if (!m_dm)
        return;
    kiv::App_Guard([this] { kiv::SetAllStartTimes(m_dm->timetableServices().table, meJamText()); });
}

void TFKiv::set_mnu_NowClick(QAction *item)
{
    if (!m_dm || !item)
        return;
    const int tag = item->data().toInt();
    kiv::App_Guard([this, tag] { kiv::set_mnu_NowClick(m_dm->timetableServices().table, tag); });
}

TProgressWheel *TFKiv::gateWheel(int zone) const
{
    return kiv::IsZoneNumber(zone) ? Gate_pgBar[size_t(zone)] : nullptr;
}

void TFKiv::Auto_spB_StartClick()
{
    emit autoToggled(Auto_spB_Start->isChecked());
}

bool TFKiv::examInProgress() const
{
    if (!m_dm)
        return false;
    const kiv::ScheduleTable &table = m_dm->timetableServices().table;
    const kiv::TimeOfDay now = kiv::TimeOfDay::fromQTime(m_dm->clock().now().time());
    for (int r = 0; r < table.rowCount(); ++r) {
        const kiv::ScheduleRow &row = table.row(r);
        const std::optional<kiv::TimeOfDay> end = table.derived(r).w_akh;
        if (row.sts && row.w_awl.isSet() && end &&
            kiv::CompareTimeOfDay(now, row.w_awl) != kiv::TimeOrder::Earlier &&
            kiv::CompareTimeOfDay(now, *end) == kiv::TimeOrder::Earlier)
            return true;
    }
    return false;
}

QString TFKiv::nextMilestoneText() const
{
    if (!m_upcoming || m_upcoming->entries().isEmpty())
        return {};
    return m_upcoming->entries().first().time.hhmm();
}

void TFKiv::hist_btn_ReportClick()
{
    const QDateTime now = m_dm ? m_dm->clock().now() : QDateTime::currentDateTime();
    auto *dialog = new kiv::DayReportDialog({now.date(), kiv::JournalFolder(), kiv::SettingsPath()},
                                            now, this);
    dialog->setObjectName(QStringLiteral("DayReport_dlg"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

bool TFKiv::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && m_awaitingFirstFrame && watched == windowHandle() &&
        windowHandle()->isExposed()) {
        // Posted before Qt paints the exposed window: it runs after that.
        QTimer::singleShot(0, this, [this] { startUpAfterFirstFrame(); });
    }
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock)
            QTimer::singleShot(0, this, [this] { showLockKeys(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFKiv::showLockKeys()
{
    const QString text = kiv::LockKeyState::read().text();
    if (SystembarPanels[1]->text() != text)
        SystembarPanels[1]->setText(text);
}

// The volume rows' rules live in VolumeControl; the controls follow its rows.
void TFKiv::vol_ud1Click(TUpDown *sender)
{
    emit volumeRowClicked(sender->tag(), sender->position());
}

void TFKiv::vol_pw0Click()
{
    emit masterWheelClicked();
}

void TFKiv::auto_ckb_VolClick()
{
    emit autoVolumeToggled(auto_ckb_Vol->isChecked());
}

void TFKiv::dly_ud_mp3Changing(TUpDown *sender)
{
    emit delayChanged(sender->tag(), sender->position());
}

void TFKiv::msg2_mnu_UmumkanClick(QAction *item)
{
    switch (item->data().toInt()) {
    case InstantUmumkanTag: {
        // The lines run together: a line break is not a blank.
        QString text;
        for (QTextBlock block = msg2_mm->document()->begin(); block.isValid(); block = block.next())
            text += block.text();
        emit instantMessageAnnounceRequested(text);
        break;
    }
    case InstantClearTag:
        msg2_mm->clear();
        break;
    default:
        break;
    }
}
