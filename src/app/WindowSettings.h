#pragma once

#include <QString>

#include <array>

namespace kiv {

// Every key of the settings file that the main window reads or writes, with
// its default, in one place. load() and save() are the only code that names
// these keys.
//
// Values are kept as the file holds them: the start-up converts each one at
// the step that uses it, so a value that is not a number is reported at that
// step, after the steps before it have run.
struct WindowSettings
{
    static constexpr int VolumeRowCount = 8; // "Vol_1".."Vol_8"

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
    std::array<QString, VolumeRowCount + 1> volumes;
    QString autoVolume = QStringLiteral("0");
    // "Delay": MP3 and browser in seconds, Com-TX in milliseconds.
    QString mp3Delay = QStringLiteral("0");
    QString browserDelay = QStringLiteral("0");
    QString comTxDelay = QStringLiteral("300");

    WindowSettings();

    bool autoVolumeOn() const { return autoVolume == QLatin1String("1"); }

    // Reads every key; a missing file, section or key gives the default.
    static WindowSettings load(const QString &iniFile);
    // What the close writes back, in the close's order: port and rate, the
    // three delays, the eight volume rows, the automatic volume.
    void save(const QString &iniFile) const;
    // The values a first start writes into a new file. "Font Colour" goes
    // into "ComPort", as it always has: the terminal keeps reading it from
    // "Terminal", so a new file shows near-white text on black.
    static void writeFirstRunValues(const QString &iniFile);
};

} // namespace kiv
