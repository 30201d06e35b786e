#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace kiv {

class Announcer;
class AutomaticMode;
class Clock;
class DayTimetableSwitch;
class Delays;
class IniFileEdit;
class InfoTable;
class MessageTableModel;
class MilestoneScan;
class OperatorAnnouncement;
class PortManager;
class RelayLink;
class ScheduleGridModel;
class ScheduleTable;
class SoundList;
class SoundListBuilder;
class SpokenText;
class VolumeControl;
struct ProgramSettings;

// What each page of the window works with; every object belongs to the core.

// The "Monitor 1" page: the timetable grid, what comes next, the clock.
struct TimetableServices
{
    Clock &clock;
    ScheduleTable &table;
    ScheduleGridModel &grid;
    const MilestoneScan &scan; // the next time the yellow marks show
};

// The clock panel and the "Volume" page: automatic mode and what it drives.
struct AnnouncingServices
{
    AutomaticMode &automaticMode;
    RelayLink &zones; // the gate wheels' colours and clicks, all off
    VolumeControl &volume;
    Delays &delays;
    SoundList &soundList;               // the sound list's memo
    SoundListBuilder &soundListBuilder; // its busy cursor while a list is built
};

// The "ComPort" page.
struct PortServices
{
    PortManager &ports;
    RelayLink &link;
};

// The "Pesan" page: the message store and the operator's announcements.
struct MessageServices
{
    MessageTableModel &messages;
    Announcer &announcer;
    const OperatorAnnouncement &operatorAnnouncement;
    SpokenText &spokenText;
    const Delays &delays;
};

// Where the program's files are, as the "Info" page shows them.
struct StoragePaths
{
    QString messageStore;
    QString soundFolder;
};

// The relay link's port as the close writes it back.
struct LinkPort
{
    int portNumber = 0;
    int baudRate = 0;
    QString device; // a device path in force instead of the number, or ""
};

// The core as the window sees it: the services of each page, the start from
// the settings, and the close. The window knows nothing else of the core, and
// the core nothing of the window; the headless service uses the same core
// without this front.
class WindowCore : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual Clock &clock() const = 0;
    virtual TimetableServices timetableServices() const = 0;
    virtual AnnouncingServices announcingServices() const = 0;
    virtual PortServices portServices() const = 0;
    virtual MessageServices messageServices() const = 0;
    virtual InfoTable &infoTable() const = 0;
    // The calendar's switch of the day's timetable, from the start on (null
    // before it).
    virtual DayTimetableSwitch *dayTimetables() const = 0;

    // The start from the settings, once (see TDM::start).
    virtual void start(const ProgramSettings &settings) = 0;
    virtual StoragePaths storagePaths() const = 0;
    // Opens the message grid's query unless it is open; throws Error when the
    // store cannot be opened (told once per problem).
    virtual void openMessageQuery() = 0;
    // Measures the processor again and fills the information table.
    virtual void SysInfo_Refresh() = 0;
    // After the status page's settings changed.
    virtual void restartStatusPage() = 0;

    // The close, in this order: the worker and the sound end and the link
    // closes; the timetable is written into the settings file's edit when it
    // came from there; the output's level is set; the journal tries its
    // unwritten lines a last time and names the files it could not write.
    virtual void Com_Close() = 0;
    virtual LinkPort linkPort() const = 0;
    virtual void saveTimetable(IniFileEdit &settingsFile) const = 0;
    virtual void Vol_SetLevel(int vol) = 0;
    virtual QStringList flushJournal() = 0;

signals:
    // "Jadwal: 2026-12-17", "Jadwal: Senin", "Jadwal: umum".
    void timetableSourceChanged(const QString &label);
};

} // namespace kiv
