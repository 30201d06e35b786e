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
struct ProgramSettings
{

    // "ComPort": the relay link's port number and rate; Device, when set,
    // names the serial device (a USB adapter, the simulator) instead.
    QString port = QStringLiteral("1");
    QString baudRate = QStringLiteral("19200");
    QString device;
    // "Terminal": the terminal memo's colours as colour integers.
    QString backgroundColour = QStringLiteral("0");
    QString fontColour = QStringLiteral("$00FDFDFF");
    // "Speaker": the level for 1..8 open zones (index 0 is unused; the master
    // level is the output's own) and the automatic volume.
    PerZone<QString> volumes; // "Vol_1".."Vol_8"
    QString autoVolume = QStringLiteral("0");
    // "Delay": MP3 and browser in seconds, Com-TX in milliseconds.
    QString mp3Delay = QStringLiteral("0");
    QString browserDelay = QStringLiteral("0");
    QString comTxDelay = QStringLiteral("300");
    // "Auto": unattended start. OpenPort opens the relay port after the
    // first activation, Start then starts automatic mode; "1" means on.
    QString autoOpenPort = QStringLiteral("0");
    QString autoStart = QStringLiteral("0");
    // How many seconds late "1 minute before", half time, "15" and "4
    // minutes left" may still be announced. Set in the file by hand; the
    // close leaves the key as it is.
    QString lateLimit = QStringLiteral("60");

    // "Section/Key" of each value that did not convert at load, with the
    // default it took instead.
    QHash<QString, QString> unconverted;

    ProgramSettings();

    bool autoVolumeOn() const { return autoVolume == QLatin1String("1"); }
    bool autoOpenPortOn() const { return autoOpenPort == QLatin1String("1"); }
    bool autoStartOn() const { return autoStart == QLatin1String("1"); }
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
