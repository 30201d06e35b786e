#include "core/Kiv2_DM.h"

#include "announce/Announcer.h"
#include "announce/BrowserLauncher.h"
#include "announce/Delays.h"
#include "announce/LocalTtsService.h"
#include "announce/MessageDatabase.h"
#include "announce/MessageTableModel.h"
#include "announce/OperatorAnnouncement.h"
#include "announce/SoundList.h"
#include "announce/SoundListBuilder.h"
#include "announce/SoundPlayback.h"
#include "announce/SpokenText.h"
#include "audio/PulseAudioEndpoint.h"
#include "audio/SoundServer.h"
#include "audio/VolumeControl.h"
#include "automatic/AnnouncementJournal.h"
#include "automatic/AutomaticMode.h"
#include "automatic/AutomaticModeView.h"
#include "automatic/JournalText.h"
#include "automatic/RecordedAnnouncements.h"
#include "automatic/RelayZoneLink.h"
#include "base/Clock.h"
#include "base/Error.h"
#include "base/ErrorBox.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include "calendar/DayTimetableSwitch.h"
#include "calendar/TimetableCalendar.h"
#include "core/ProgramSettings.h"
#include "core/ProgramStatusSource.h"
#include "core/ScheduleGridModel.h"
#include "schedule/MilestoneScan.h"
#include "schedule/ScheduleFile.h"
#include "schedule/ScheduleTable.h"
#include "sysinfo/InfoTable.h"
#include "sysinfo/LinuxSystemFacts.h"
#include "sysinfo/SysInfoRefresher.h"
#include "web/StatusServer.h"
#include "web/WebSettings.h"
#include "zones/DeviceCatalog.h"
#include "zones/PortManager.h"
#include "zones/RelayLink.h"
#include "zones/SerialBytePort.h"

#include <QFileInfo>

TDM::TDM(kiv::Clock &clock, kiv::AutomaticModeView &view,
         std::unique_ptr<kiv::AudioEndpoint> endpoint, QObject *parent)
    : kiv::WindowCore(parent), m_clock(clock), m_view(view),
      m_table(std::make_unique<kiv::ScheduleTable>(clock)), m_endpoint(std::move(endpoint))
{
    setObjectName(QStringLiteral("DM"));
    m_table->setObjectName(QStringLiteral("kiv_mt_"));
    m_model = new kiv::ScheduleGridModel(*m_table, this);
    m_scan = std::make_unique<kiv::MilestoneScan>(*m_table);

    m_link = std::make_unique<kiv::RelayLink>(std::make_unique<kiv::SerialBytePort>());
    m_link->setObjectName(QStringLiteral("nrComm1"));
    m_devices = std::make_unique<kiv::SystemDeviceCatalog>();
    m_ports = std::make_unique<kiv::PortManager>(*m_link, *m_devices);

    m_database = std::make_unique<kiv::MessageDatabase>();
    m_soundList = std::make_unique<kiv::SoundList>();
    m_builder = std::make_unique<kiv::SoundListBuilder>(*m_database, *m_soundList, clock);
    m_delays = std::make_unique<kiv::Delays>();
    m_messages = new kiv::MessageTableModel(*m_database, this);
    m_messages->setObjectName(QStringLiteral("msg_zq_"));

    // The processor's speed is ticks against real time, whatever clock the
    // rest of the program follows.
    static kiv::SystemClock realTime;
    m_facts = std::make_unique<kiv::LinuxSystemFacts>(realTime);
    m_infoTable = new kiv::InfoTable(this);
    m_infoTable->setObjectName(QStringLiteral("Info_mTbl_"));
    m_sysInfo = std::make_unique<kiv::SysInfoRefresher>(*m_facts, *m_infoTable);

    DataModuleCreate();

    m_announcer = std::make_unique<kiv::Announcer>();
    m_operatorAnnouncement = std::make_unique<kiv::OperatorAnnouncement>(*m_database, *m_soundList,
                                                                         *m_builder, *m_playback);

    m_zoneLink = std::make_unique<kiv::RelayZoneLink>(*m_link);
    m_announcements = std::make_unique<kiv::RecordedAnnouncements>(
        *m_database, *m_soundList, *m_builder, *m_playback, *m_announcer);
    m_announcements->setOutputCheck(kiv::SoundServerProblem);

    m_automatic = std::make_unique<kiv::AutomaticMode>(
        clock, *m_scan, *m_zoneLink, *m_announcements,
        [delays = m_delays.get()] { return delays->ComTxDelay(); }, view);
    m_journal = std::make_unique<kiv::AnnouncementJournal>(kiv::JournalFolder());
    m_automatic->setJournal(m_journal.get());
}

void TDM::start(const kiv::ProgramSettings &settings)
{
    setPaths(kiv::MessageStorePath(), kiv::SoundFolder());
    m_automatic->setLateLimit(settings.lateLimitSeconds());
    m_table->clear();
    // Today's timetable, from the calendar where it has one; from here on
    // every posted edit is in its file at once.
    startDayTimetables();
    // After a restart the Log page shows what the day's journal holds, its
    // rooms named by the timetable just read; what the start tells from here
    // on follows it.
    m_automatic->showDayJournal(m_clock.now().date());
    setComPort(settings.portNumber(), settings.baudRateValue(), settings.device);
    kiv::VolumeRows &rows = m_volume->volumeRows();
    for (int k = 1; k <= kiv::ZoneCount; ++k) {
        rows.setValue(k, settings.volume(k));
        rows.setWheel(k, rows.value(k));
    }
    // The output's own level, truncated as the master wheel's click reads
    // it: 0.29 shows as 28.
    m_volume->showOutputLevel();
    m_volume->setAutomaticVolume(settings.autoVolumeOn());
    startStatusPage();
    m_delays->set(kiv::Delays::Mp3Tag, settings.mp3DelaySeconds());
    m_delays->set(kiv::Delays::BrowserTag, settings.browserDelaySeconds());
    m_delays->set(kiv::Delays::ComTxTag, settings.comTxDelayMs());
}

void TDM::startDayTimetables()
{
    if (m_dayTimetables)
        return;
    m_dayTimetables = std::make_unique<kiv::DayTimetableSwitch>(kiv::TimetableCalendar::InUse(),
                                                                *m_table, m_clock);
    kiv::DayTimetableSwitch *days = m_dayTimetables.get();
    // The worker reads each minute's date from its own thread; the window's
    // timetable follows it there when it is told to.
    kiv::DayTimetableReader *reader = &days->reader();
    m_automatic->setDayTimetables(
        {[reader](const QDate &date) { return reader->rowsOf(date); },
         [days](const QDate &date) { days->followDate(date); },
         [reader](const QDate &date) { return reader->hasAnnouncementsAfter(date); }});
    connect(days, &kiv::DayTimetableSwitch::timetableSwitched, this,
            [this, days](const QDate &date, const kiv::TimetableSource &source, bool announces) {
                emit timetableSourceChanged(source.label);
                // Without a calendar every day runs the settings' timetable,
                // as it always did: nothing new to tell.
                if (!QFileInfo(days->calendar().folder()).isDir())
                    return;
                kiv::JournalEntry note;
                note.date = date;
                note.written = m_clock.now().time();
                note.text = announces ? source.label
                                      : source.label + tr(" / tidak ada pengumuman hari ini");
                m_journal->append(note);
                m_view.appendLog(kiv::ShownJournalLine(note));
            });
    connect(days, &kiv::DayTimetableSwitch::saveFailed, this,
            [](const QString &message) { kiv::App_ShowException(message); });
    days->start();
}

void TDM::startStatusPage()
{
    if (m_statusServer)
        return;
    kiv::WebSettings web;
    try {
        kiv::IniFileEdit ini(kiv::SettingsPath());
        web = kiv::WebSettings::load(ini);
        if (web.enabled && web.ensureToken()) {
            web.save(ini);
            ini.commit();
        }
    } catch (const std::exception &e) {
        if (!web.enabled)
            return;
        m_view.appendLog(QString::fromUtf8(e.what()));
    }
    if (!web.enabled)
        return;
    m_statusSource = std::make_unique<kiv::ProgramStatusSource>(*this);
    if (m_dayTimetables)
        m_statusSource->setTimetableSource(m_dayTimetables->source().label);
    connect(this, &TDM::timetableSourceChanged, m_statusSource.get(),
            &kiv::ProgramStatusSource::setTimetableSource);
    m_statusServer = std::make_unique<kiv::StatusServer>(*m_statusSource, m_clock);
    kiv::StatusServer::Options options;
    options.address = web.bindAddress();
    options.port = web.port;
    options.token = web.token.toLatin1();
    const QString time = m_clock.now().time().toString(QStringLiteral("HH:mm:ss"));
    if (options.address.isNull() || m_statusServer->start(options) == 0) {
        const QString line = time + QStringLiteral(" | ") +
                             tr("Halaman status tidak dapat dimulai di %1:%2: %3")
                                 .arg(web.bind)
                                 .arg(web.port)
                                 .arg(m_statusServer->errorString());
        m_view.appendLog(line);
        m_view.showError(line);
        return;
    }
    m_view.appendLog(time + QStringLiteral(" | ") +
                     tr("Halaman status di http://%1:%2/").arg(web.bind).arg(web.port));
}

void TDM::restartStatusPage()
{
    m_statusServer.reset();
    m_statusSource.reset();
    startStatusPage();
}

bool TDM::runsGeneralTimetable() const
{
    return !m_dayTimetables ||
           m_dayTimetables->source().kind == kiv::TimetableSource::Kind::General;
}

kiv::TimetableServices TDM::timetableServices() const
{
    return {m_clock, *m_table, *m_model, *m_scan};
}

kiv::AnnouncingServices TDM::announcingServices() const
{
    return {*m_automatic, *m_link, *m_volume, *m_delays, *m_soundList, *m_builder};
}

kiv::PortServices TDM::portServices() const
{
    return {*m_ports, *m_link};
}

kiv::MessageServices TDM::messageServices() const
{
    return {*m_messages, *m_announcer, *m_operatorAnnouncement, *m_spokenText, *m_delays};
}

kiv::LinkPort TDM::linkPort() const
{
    return {comPortNo(), comBaudRate(), comDevice()};
}

void TDM::saveTimetable(kiv::IniFileEdit &settingsFile) const
{
    if (runsGeneralTimetable())
        kiv::Data_Save(*m_table, settingsFile);
}

QStringList TDM::flushJournal()
{
    return m_journal->flush() ? QStringList() : m_journal->unsavedFiles();
}

TDM::~TDM()
{
    // The worker uses the link, the store and the player: it ends first. The
    // grid's query uses the database connection: it goes before the store.
    // The status page reads the link, the timetable and the journal.
    m_statusServer.reset();
    m_statusSource.reset();
    m_automatic.reset();
    // What is still queued is answered cancelled, what plays is stopped; the
    // player and the store go only once the announcer's thread has ended.
    m_announcer->close();
    delete m_messages;
    m_messages = nullptr;
    delete m_model;
    m_model = nullptr;
    // The front end's pages are children of the core and use its objects (an
    // operator's request still waiting for its answer cancels it at the
    // announcer): they go while those objects still stand, not after.
    m_infoTable = nullptr;
    while (!children().isEmpty())
        delete children().constFirst();
}

void TDM::DataModuleCreate()
{
    // The audio endpoint: the default output of the PulseAudio (or PipeWire)
    // server; without one, setting the level does nothing.
    if (!m_endpoint)
        m_endpoint = std::make_unique<kiv::PulseAudioEndpoint>();
    m_volume = std::make_unique<kiv::VolumeControl>(
        *m_endpoint, [link = m_link.get()] { return link->zoneState().openCount(); });
    m_playback = std::make_unique<kiv::SoundPlayback>(
        *m_soundList, [volume = m_volume.get()] { volume->Vol_AutoAjust(); });

    m_browser = std::make_unique<kiv::DesktopBrowserLauncher>();
    const kiv::TtsSettings tts = kiv::TtsSettings::read(kiv::SettingsPath());
    m_spokenText = std::make_unique<kiv::SpokenText>(
        [volume = m_volume.get()] { volume->Vol_AutoAjust(); }, m_clock, *m_browser, tts);
    // Spoken text works without internet: the program serves the address
    // itself when the setting points at this machine, from the first text on.
    m_localTts = std::make_unique<kiv::LocalTtsService>();
    m_spokenText->setHostResolver([this](const QString &host) { return m_localTts->serve(host); });
}

void TDM::setLocalTtsPort(quint16 port)
{
    m_localTts = std::make_unique<kiv::LocalTtsService>(port);
}

void TDM::setComPort(int portNo, int baudRate, const QString &device)
{
    m_link->setPortNumber(quint16(portNo));
    m_link->setBaudRate(baudRate);
    if (!device.isEmpty())
        m_link->setDevice(device);
    // Lists the configured device once the devices have been read; reads
    // nothing itself (the port page's first showing or the opening does).
    m_ports->listDevices();
}

int TDM::comPortNo() const
{
    return m_link->portNumber();
}

QString TDM::comDevice() const
{
    return m_link->configuredDevice();
}

int TDM::comBaudRate() const
{
    return m_link->baudRate();
}

void TDM::Com_Close()
{
    // The close may come while a sound plays, the worker's or the
    // operator's: both end now, so the worker is joined at once and the
    // program does not wait for the file.
    m_playback->stop();
    m_automatic->waitForWorker();
    m_link->close();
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
    m_databaseFile = databaseFile;
    m_soundDir = soundDir;
    m_database->setFilePath(databaseFile);
    m_playback->setSoundDir(soundDir);
}
