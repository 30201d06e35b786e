#pragma once

#include "base/ZoneCount.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

namespace kiv {

class IniFileEdit;

// Every key of the settings file that the main window reads or writes, with
// its default, in one place. load() and save() are the only code that names
// these keys.
//
// The numbers are held as text, as the file writes them. After load() each of
// them converts: a value that does not is reported once, naming the file, the
// section and the key, and that value alone takes its default, so one typo
// costs one setting and never the rest of the start-up. save() then leaves
// such a value as the file has it unless the operator changed it: what was
// never read is not written over.
// One key of the settings file: where it lives, what it holds, its default
// and, for a number that a Konfigurasi box sets, the range the box offers.
struct SettingKey
{
    enum class Kind { Text, Number, Switch }; // Switch: "1" on, anything else off
    QString section;
    QString key;
    Kind kind = Kind::Text;
    QString defaultValue;
    int minimum = 0;
    int maximum = 0; // a Number with 0..0 has no range of its own
};

// Every key the program's start and close read or write, declared once.
namespace ProgramSettingKeys {
extern const SettingKey Port;       // the relay link's port number
extern const SettingKey BaudRate;   // its rate
extern const SettingKey Device;     // a device path (a USB adapter, the simulator) instead
extern const SettingKey Background; // the terminal memo's colours, as colour integers
extern const SettingKey FontColour;
SettingKey Volume(int openZones); // the level for 1..8 open zones
extern const SettingKey AutoVolume;
extern const SettingKey Mp3Delay;     // seconds
extern const SettingKey BrowserDelay; // seconds
extern const SettingKey ComTxDelay;   // milliseconds
extern const SettingKey OpenPort;     // unattended start: open the relay port,
extern const SettingKey Start;        // then start automatic mode
extern const SettingKey LateLimit;    // seconds a passing milestone may be late
} // namespace ProgramSettingKeys

struct ProgramSettings
{
    // Each value as the file holds it, or the key's default.
    QString port;
    QString baudRate;
    QString device;
    QString backgroundColour;
    QString fontColour;
    PerZone<QString> volumes; // "Vol_1".."Vol_8"; index 0 (the master level) unused
    QString autoVolume;
    QString mp3Delay;
    QString browserDelay;
    QString comTxDelay;
    QString autoOpenPort;
    QString autoStart;
    // Set in the file by hand; the close leaves the key as it is.
    QString lateLimit;

    // "Section/Key" of each value that did not convert at load, with the
    // default it took instead.
    QHash<QString, QString> unconverted;

    ProgramSettings();

    // The numbers as numbers: after load() each one converts.
    int portNumber() const;
    int baudRateValue() const;
    int backgroundColourValue() const;
    int fontColourValue() const;
    int volume(int openZones) const;
    int mp3DelaySeconds() const;
    int browserDelaySeconds() const;
    int comTxDelayMs() const;
    int lateLimitSeconds() const;
    bool autoVolumeOn() const;
    bool autoOpenPortOn() const;
    bool autoStartOn() const;
    void setUnattended(bool openPort, bool start);

    // Reads every key from the one read of the file; a missing section or key
    // gives the default. problems receives one line per value that does not
    // convert, ready for the error report.
    static ProgramSettings load(const IniFileEdit &file, QStringList *problems = nullptr);
    // The same from the file by name; an absent file gives the defaults, and
    // so does one that cannot be read, which is then a problem of its own.
    static ProgramSettings load(const QString &iniFile, QStringList *problems = nullptr);
    // What the close writes back, in the close's order: port, device and rate,
    // the three delays, the eight volume rows, the automatic volume. The
    // device is written whenever a device path is in use, and emptied when the
    // port number names the device again, so an old path cannot win over it.
    // Then the unattended start. Nothing is written until the caller commits
    // the edit.
    void save(IniFileEdit &file) const;
    // The unattended start alone, into the file at once: the box is ticked
    // for a power cut, which may come before any close.
    void saveUnattended(const QString &iniFile) const;
    // The values a first start writes into a new file. "Font Colour" goes
    // into "ComPort", as it always has: the terminal keeps reading it from
    // "Terminal", so a new file shows near-white text on black.
    static void writeFirstRunValues(IniFileEdit &file);
};

} // namespace kiv
