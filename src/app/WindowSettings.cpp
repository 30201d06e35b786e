/*
 * Maps WindowSettings to settings file keys through Ini_ReadString and Ini_WriteString, with the
 * section names held once at file scope. load() starts from a default-built struct and replaces
 * each field with the file's value. save() writes back a subset of the fields, and
 * writeFirstRunValues() writes fixed values into a new file.
 */
#include "app/WindowSettings.h"

#include "base/IniFile.h"

namespace kiv {

namespace {

const QString ComPort = QStringLiteral("ComPort");
const QString Terminal = QStringLiteral("Terminal");
const QString Speaker = QStringLiteral("Speaker");
const QString Delay = QStringLiteral("Delay");

QString volumeKey(int row)
{
    // Row 3 gives "Vol_3"; callers pass rows 1 to VolumeRowCount.
    return QStringLiteral("Vol_%1").arg(row);
}

} // namespace

WindowSettings::WindowSettings()
{
    // Index 0 is skipped and stays empty; each of the eight rows starts at "10".
    for (int row = 1; row <= VolumeRowCount; ++row)
        volumes[size_t(row)] = QStringLiteral("10");
}

WindowSettings WindowSettings::load(const QString &iniFile)
{
    WindowSettings s;
    auto read = [&iniFile](const QString &section, const QString &key, QString &value) {
        // The field's current value is passed as the fallback, so a missing key leaves the member
        // default in place.
        value = Ini_ReadString(iniFile, section, key, value);
    };
    read(ComPort, QStringLiteral("Port"), s.port);
    read(ComPort, QStringLiteral("BaudRate"), s.baudRate);
    read(ComPort, QStringLiteral("Device"), s.device);
    read(Terminal, QStringLiteral("BG Colour"), s.backgroundColour);
    read(Terminal, QStringLiteral("Font Colour"), s.fontColour);
    for (int row = 1; row <= VolumeRowCount; ++row)
        read(Speaker, volumeKey(row), s.volumes[size_t(row)]);
    read(Speaker, QStringLiteral("AutoVol"), s.autoVolume);
    read(Delay, QStringLiteral("Mp3"), s.mp3Delay);
    read(Delay, QStringLiteral("Browser"), s.browserDelay);
    read(Delay, QStringLiteral("Com_TX"), s.comTxDelay);
    return s;
}

void WindowSettings::save(const QString &iniFile) const
{
    Ini_WriteString(iniFile, ComPort, QStringLiteral("Port"), port);
    Ini_WriteString(iniFile, ComPort, QStringLiteral("BaudRate"), baudRate);
    Ini_WriteString(iniFile, Delay, QStringLiteral("Mp3"), mp3Delay);
    Ini_WriteString(iniFile, Delay, QStringLiteral("Browser"), browserDelay);
    Ini_WriteString(iniFile, Delay, QStringLiteral("Com_TX"), comTxDelay);
    for (int row = 1; row <= VolumeRowCount; ++row)
        Ini_WriteString(iniFile, Speaker, volumeKey(row), volumes[size_t(row)]);
    Ini_WriteString(iniFile, Speaker, QStringLiteral("AutoVol"), autoVolume);
}

void WindowSettings::writeFirstRunValues(const QString &iniFile)
{
    // The same port and rate as the struct's defaults.
    Ini_WriteString(iniFile, ComPort, QStringLiteral("Port"), QStringLiteral("1"));
    Ini_WriteString(iniFile, ComPort, QStringLiteral("BaudRate"), QStringLiteral("19200"));
    // The terminal's designed colours: black, and the system's window text.
    Ini_WriteString(iniFile, Terminal, QStringLiteral("BG Colour"), QString::number(0));
    Ini_WriteString(iniFile, ComPort, QStringLiteral("Font Colour"), QString::number(-16777208));
}

} // namespace kiv
