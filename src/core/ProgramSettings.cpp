/*
 * Maps ProgramSettings to and from the settings file through IniFileEdit. load() starts from a
 * default-filled ProgramSettings and hands each key to a SettingsReader. The reader takes text
 * keys as the file has them and checks number keys with StrToInt; when the check throws, it
 * restores the default and records it in unconverted. save() writes back through a filter that
 * skips any key still holding the default recorded for it, so an unreadable entry survives a close
 * unchanged. setUnattended and saveUnattended handle the two Auto keys on their own, and
 * writeFirstRunValues seeds a new file.
 */
#include "core/ProgramSettings.h"

#include "base/Error.h"
#include "base/IniFile.h"
#include "base/IntegerText.h"

#include <QDir>

namespace kiv {

namespace {

// Section names of the settings file, shared by load() and save(), so a key is always read and
// written under the same section.
const QString ComPort = QStringLiteral("ComPort");
const QString Terminal = QStringLiteral("Terminal");
const QString Speaker = QStringLiteral("Speaker");
const QString Delay = QStringLiteral("Delay");
const QString Auto = QStringLiteral("Auto");
const QString DeviceKey = QStringLiteral("Device");

// Key of one volume row: row 3 gives "Vol_3".
QString volumeKey(int row)
{
    return QStringLiteral("Vol_%1").arg(row);
}

// Key of the unconverted map, e.g. "ComPort/Port"; save() looks up the same id, so both sides must
// build it alike.
QString unconvertedId(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

// Reads keys of one file into one ProgramSettings.
class SettingsReader
{
public:
    SettingsReader(const IniFileEdit &file, ProgramSettings &settings, QStringList *problems)
        : m_file(file), m_settings(settings), m_problems(problems)
    {
    }

    void text(const QString &section, const QString &key, QString &value) const
    {
        // The value on entry is passed as the default, so a missing section or key leaves it
        // unchanged.
        value = m_file.read(section, key, value);
    }

    // value holds the default on entry and keeps it when the text does not
    // convert.
    void number(const QString &section, const QString &key, QString &value) const
    {
        // Kept before the read, since text() overwrites value with whatever the file holds.
        const QString fallback = value;
        text(section, key, value);
        try {
            // Only a check: the converted number is discarded and the setting stays text. E.g.
            // Port="x1" throws here, a problem line is added, unconverted gets "ComPort/Port" ->
            // "1", and port goes back to "1".
            StrToInt(value);
        } catch (const Error &e) {
            if (m_problems)
                *m_problems << IniValueErrorText(m_file.path(), section, key, e.message());
            m_settings.unconverted.insert(unconvertedId(section, key), fallback);
            value = fallback;
        }
    }

private:
    const IniFileEdit &m_file;
    ProgramSettings &m_settings;
    QStringList *m_problems;
};

} // namespace

ProgramSettings::ProgramSettings()
{
    // Only rows 1..ZoneCount start at "10", the level load() then replaces from Vol_1 onwards;
    // index 0 is not set here.
    for (int row = 1; row <= ZoneCount; ++row)
        volumes[size_t(row)] = QStringLiteral("10");
}

ProgramSettings ProgramSettings::load(const IniFileEdit &file, QStringList *problems)
{
    ProgramSettings s;
    const SettingsReader read(file, s, problems);
    read.number(ComPort, QStringLiteral("Port"), s.port);
    read.number(ComPort, QStringLiteral("BaudRate"), s.baudRate);
    // Device, AutoVol, OpenPort and Start are read as plain text with no check, so a typo there is
    // kept, and the On() tests read anything but "1" as off.
    read.text(ComPort, DeviceKey, s.device);
    read.number(Terminal, QStringLiteral("BG Colour"), s.backgroundColour);
    read.number(Terminal, QStringLiteral("Font Colour"), s.fontColour);
    for (int row = 1; row <= ZoneCount; ++row)
        read.number(Speaker, volumeKey(row), s.volumes[size_t(row)]);
    read.text(Speaker, QStringLiteral("AutoVol"), s.autoVolume);
    read.number(Delay, QStringLiteral("Mp3"), s.mp3Delay);
    read.number(Delay, QStringLiteral("Browser"), s.browserDelay);
    read.number(Delay, QStringLiteral("Com_TX"), s.comTxDelay);
    read.text(Auto, QStringLiteral("OpenPort"), s.autoOpenPort);
    read.text(Auto, QStringLiteral("Start"), s.autoStart);
    read.number(Auto, QStringLiteral("LateLimit"), s.lateLimit);
    return s;
}

ProgramSettings ProgramSettings::load(const QString &iniFile, QStringList *problems)
{
    try {
        // A failure to read the file arrives here as Error; the settings then come from an
        // unreadable edit instead.
        return load(IniFileEdit(iniFile), problems);
    } catch (const Error &) {
        // Defaults for everything; the close then refuses to write over the
        // file, since it cannot have been read.
        const IniFileEdit unread = IniFileEdit::unreadable(iniFile);
        if (problems)
            *problems << IniReadProblem(iniFile);
        return load(unread, problems);
    }
}

void ProgramSettings::save(IniFileEdit &file) const
{
    // Keys in the unconverted map are compared with the default they took: Port="x1" read as "1"
    // stays "x1" in the file while port is still "1", and is written as "2" once the operator sets
    // 2.
    auto write = [&](const QString &section, const QString &key, const QString &value) {
        // A value the start-up could not read and the operator left alone
        // stays as the file has it.
        const auto taken = unconverted.constFind(unconvertedId(section, key));
        if (taken != unconverted.constEnd() && *taken == value)
            return;
        file.write(section, key, value);
    };
    write(ComPort, QStringLiteral("Port"), port);
    // Device bypasses the filter: it is written when set, or written empty when the file still
    // names one, and is never added to a file that had no such key.
    if (!device.isEmpty() || !file.read(ComPort, DeviceKey, QString()).isEmpty())
        file.write(ComPort, DeviceKey, device);
    write(ComPort, QStringLiteral("BaudRate"), baudRate);
    write(Delay, QStringLiteral("Mp3"), mp3Delay);
    write(Delay, QStringLiteral("Browser"), browserDelay);
    write(Delay, QStringLiteral("Com_TX"), comTxDelay);
    for (int row = 1; row <= ZoneCount; ++row)
        write(Speaker, volumeKey(row), volumes[size_t(row)]);
    // AutoVol and the two Auto keys are written unfiltered; load() reads them without a check, so
    // they never appear in unconverted.
    file.write(Speaker, QStringLiteral("AutoVol"), autoVolume);
    file.write(Auto, QStringLiteral("OpenPort"), autoOpenPort);
    file.write(Auto, QStringLiteral("Start"), autoStart);
}

void ProgramSettings::setUnattended(bool openPort, bool start)
{
    // "1" and "0" are the texts autoOpenPortOn() and autoStartOn() compare with.
    autoOpenPort = openPort ? QStringLiteral("1") : QStringLiteral("0");
    autoStart = start ? QStringLiteral("1") : QStringLiteral("0");
}

void ProgramSettings::saveUnattended(const QString &iniFile) const
{
    // Opens the file afresh rather than using the start-up's read, and commits at once; nothing
    // here catches an Error from the open or the writes.
    IniFileEdit file(iniFile);
    file.write(Auto, QStringLiteral("OpenPort"), autoOpenPort);
    file.write(Auto, QStringLiteral("Start"), autoStart);
    file.commit();
}

void ProgramSettings::writeFirstRunValues(IniFileEdit &file)
{
    // Writes into the caller's edit only; the caller commits it.
    file.write(ComPort, QStringLiteral("Port"), QStringLiteral("1"));
    file.write(ComPort, QStringLiteral("BaudRate"), QStringLiteral("19200"));
    // The terminal's designed colours: black, and the system's window text.
    file.write(Terminal, QStringLiteral("BG Colour"), QString::number(0));
    file.write(ComPort, QStringLiteral("Font Colour"), QString::number(-16777208));
}

} // namespace kiv
