#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "audio/AudioEndpoint.h"
#include "core/WindowCore.h"

namespace kiv {
class AnnouncementJournal;
class DayTimetableSwitch;
class ProgramStatusSource;
class StatusServer;
class Announcer;
class OperatorAnnouncement;
class AutomaticMode;
class BrowserLauncher;
class Clock;
class Delays;
class InfoTable;
class MessageDatabase;
class MessageTableModel;
class MilestoneScan;
class PortManager;
class RecordedAnnouncements;
class RelayLink;
class RelayZoneLink;
class ScheduleGridModel;
class ScheduleTable;
class SoundList;
class SoundListBuilder;
class SoundPlayback;
class SpokenText;
class SystemDeviceCatalog;
class SystemFacts;
class SysInfoRefresher;
class LocalTtsService;
class VolumeControl;
} // namespace kiv

namespace kiv {
class AutomaticModeView;
struct ProgramSettings;
} // namespace kiv

// The data module DM, the program's core: owns the domain objects (the
// timetable and its scan, the relay link and its port management, the message
// store, the sound list and its player, the spoken text, the volume, the
// information table, automatic mode, the journal, the status page), wires
// them to each other and runs their start from the settings. It holds no
// widget: the window (through the WindowCore it implements, page by page)
// and the headless service are its two front ends, each showing what
// automatic mode tells through an AutomaticModeView. The accessors below the
// front's interface serve the headless service and the tests.
class TDM : public kiv::WindowCore
{
    Q_OBJECT
public:
    // The window binds its grids and controls afterwards (attachDataModule).
    // The audio endpoint is the default output of the sound server unless one
    // is given (tests give their own).
    TDM(kiv::Clock &clock, kiv::AutomaticModeView &view,
        std::unique_ptr<kiv::AudioEndpoint> endpoint = {}, QObject *parent = nullptr);
    ~TDM() override;

    // --- The window's interface -------------------------------------------
    kiv::Clock &clock() const override { return m_clock; }
    kiv::TimetableServices timetableServices() const override;
    kiv::AnnouncingServices announcingServices() const override;
    kiv::PortServices portServices() const override;
    kiv::MessageServices messageServices() const override;
    kiv::InfoTable &infoTable() const override { return *m_infoTable; }
    kiv::DayTimetableSwitch *dayTimetables() const override { return m_dayTimetables.get(); }
    // The start from the settings, once: the store's and the sounds' paths,
    // the late limit, the relay link's port and rate, the volume rows and the
    // automatic volume, today's timetable, the status page and the delays.
    // The front end then shows the values and may open the port.
    void start(const kiv::ProgramSettings &settings) override;
    kiv::StoragePaths storagePaths() const override { return {m_databaseFile, m_soundDir}; }
    // Opens msg_zq_ unless it is open; the first opening connects zConn.
    void openMessageQuery() override;
    void SysInfo_Refresh() override;
    // After the settings changed: the page ends, and starts again as they
    // now say.
    void restartStatusPage() override;
    // Closes the link once the worker of automatic mode has ended, so it no
    // longer uses the link, the message store or the player.
    void Com_Close() override;
    kiv::LinkPort linkPort() const override;
    // Only a timetable that came from the settings: a date's or a weekday's
    // is in its own file already.
    void saveTimetable(kiv::IniFileEdit &settingsFile) const override;
    void Vol_SetLevel(int vol) override;
    QStringList flushJournal() override;

    // --- The core's own objects, for the headless service and the tests ---
    kiv::ScheduleTable &kiv_mt_() const { return *m_table; }
    kiv::ScheduleGridModel &kiv_ds() const { return *m_model; }
    kiv::MilestoneScan &scan() const { return *m_scan; }
    kiv::RelayLink &nrComm1() const { return *m_link; }
    kiv::PortManager &portManager() const { return *m_ports; }
    kiv::VolumeControl &volume() const { return *m_volume; }
    kiv::MessageTableModel &msg_zq_() const { return *m_messages; }
    kiv::SoundList &soundList() const { return *m_soundList; }
    // Every announcement, automatic or the operator's, is a request here.
    kiv::Announcer &announcer() const { return *m_announcer; }
    kiv::Delays &delays() const { return *m_delays; }
    // The program's own text-to-speech endpoint, started when a text is
    // first spoken through it; tests give it a port of its own (0: any).
    void setLocalTtsPort(quint16 port);
    kiv::InfoTable &Info_mTbl_() const { return *m_infoTable; }
    kiv::AutomaticMode &automaticMode() const { return *m_automatic; }
    kiv::AnnouncementJournal &journal() const { return *m_journal; }

    kiv::StatusServer *statusServer() const { return m_statusServer.get(); }

    // The relay link's port and rate, handed over at the first activation
    // and read back at close. A device named in the settings (a USB adapter,
    // the simulator) wins over the port number.
    void setComPort(int portNo, int baudRate, const QString &device = {});
    int comPortNo() const;
    // The device path in force instead of the port number, or "".
    QString comDevice() const;
    int comBaudRate() const;

private:
    void DataModuleCreate();
    // The first activation sets the paths; the store and the player follow.
    void setPaths(const QString &databaseFile, const QString &soundDir);
    // The timetable of the clock's date (its date file, its weekday file or
    // the settings' "Ruang"), from the first activation on: loads today's,
    // follows midnight and clock steps, saves each edit where it came from,
    // and keeps automatic mode going into a later date that announces.
    void startDayTimetables();
    bool runsGeneralTimetable() const;
    // The status page for the exam office, as "[Web]" asks (off unless
    // Enable=1); a first start makes its token and keeps it in the settings.
    void startStatusPage();

    kiv::Clock &m_clock;
    kiv::AutomaticModeView &m_view;
    QString m_databaseFile; // the database file of zConn
    QString m_soundDir;
    std::unique_ptr<kiv::ScheduleTable> m_table;
    kiv::ScheduleGridModel *m_model = nullptr;
    std::unique_ptr<kiv::MilestoneScan> m_scan;

    std::unique_ptr<kiv::RelayLink> m_link;
    std::unique_ptr<kiv::SystemDeviceCatalog> m_devices;
    std::unique_ptr<kiv::PortManager> m_ports;

    std::unique_ptr<kiv::AudioEndpoint> m_endpoint;
    std::unique_ptr<kiv::VolumeControl> m_volume;

    std::unique_ptr<kiv::MessageDatabase> m_database;
    std::unique_ptr<kiv::SoundList> m_soundList;
    std::unique_ptr<kiv::SoundListBuilder> m_builder;
    std::unique_ptr<kiv::SoundPlayback> m_playback;
    std::unique_ptr<kiv::Announcer> m_announcer;
    std::unique_ptr<kiv::OperatorAnnouncement> m_operatorAnnouncement;
    std::unique_ptr<kiv::Delays> m_delays;
    kiv::MessageTableModel *m_messages = nullptr;
    QString m_storeProblem; // the last failure to open the store, already shown

    std::unique_ptr<kiv::BrowserLauncher> m_browser;
    std::unique_ptr<kiv::SpokenText> m_spokenText;
    std::unique_ptr<kiv::LocalTtsService> m_localTts;

    std::unique_ptr<kiv::SystemFacts> m_facts;
    kiv::InfoTable *m_infoTable = nullptr;
    std::unique_ptr<kiv::SysInfoRefresher> m_sysInfo;

    std::unique_ptr<kiv::RelayZoneLink> m_zoneLink;
    std::unique_ptr<kiv::RecordedAnnouncements> m_announcements;
    std::unique_ptr<kiv::AnnouncementJournal> m_journal;
    std::unique_ptr<kiv::DayTimetableSwitch> m_dayTimetables;
    std::unique_ptr<kiv::ProgramStatusSource> m_statusSource;
    std::unique_ptr<kiv::StatusServer> m_statusServer;
    std::unique_ptr<kiv::AutomaticMode> m_automatic;
};
