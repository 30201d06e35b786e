#include "core/ProgramSettings.h"

#include "announce/Delays.h"
#include "audio/VolumeRows.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/IntegerText.h"

#include <QDir>

#include <algorithm>

namespace kiv {

namespace ProgramSettingKeys {

using Kind = SettingKey::Kind;
const SettingKey Port{QStringLiteral("ComPort"), QStringLiteral("Port"), Kind::Number,
                      QStringLiteral("1")};
const SettingKey BaudRate{QStringLiteral("ComPort"), QStringLiteral("BaudRate"), Kind::Number,
                          QStringLiteral("19200")};
const SettingKey Device{QStringLiteral("ComPort"), QStringLiteral("Device"), Kind::Text, {}};
const SettingKey Background{QStringLiteral("Terminal"), QStringLiteral("BG Colour"), Kind::Number,
                            QStringLiteral("0")};
const SettingKey FontColour{QStringLiteral("Terminal"), QStringLiteral("Font Colour"), Kind::Number,
                            QStringLiteral("$00FDFDFF")};
SettingKey Volume(int openZones)
{
    return {QStringLiteral("Speaker"),
            QStringLiteral("Vol_%1").arg(openZones),
            Kind::Number,
            QStringLiteral("10"),
            VolumeRows::Minimum,
            VolumeRows::Maximum};
}
const SettingKey AutoVolume{QStringLiteral("Speaker"), QStringLiteral("AutoVol"), Kind::Switch,
                            QStringLiteral("0")};
const SettingKey Mp3Delay{
    QStringLiteral("Delay"), QStringLiteral("Mp3"), Kind::Number, QStringLiteral("0"), 0,
    Delays::MaxMp3Seconds};
const SettingKey BrowserDelay{
    QStringLiteral("Delay"),  QStringLiteral("Browser"), Kind::Number, QStringLiteral("0"), 0,
    Delays::MaxBrowserSeconds};
const SettingKey ComTxDelay{
    QStringLiteral("Delay"), QStringLiteral("Com_TX"), Kind::Number, QStringLiteral("300"), 0,
    Delays::MaxComTxMs};
const SettingKey OpenPort{QStringLiteral("Auto"), QStringLiteral("OpenPort"), Kind::Switch,
                          QStringLiteral("0")};
const SettingKey Start{QStringLiteral("Auto"), QStringLiteral("Start"), Kind::Switch,
                       QStringLiteral("0")};
const SettingKey LateLimit{QStringLiteral("Auto"),
                           QStringLiteral("LateLimit"),
                           Kind::Number,
                           QStringLiteral("60"),
                           0,
                           600};

} // namespace ProgramSettingKeys

namespace {

namespace Keys = ProgramSettingKeys;

QString unconvertedId(const SettingKey &key)
{
    return key.section + QLatin1Char('/') + key.key;
}

// A setting's key with the value it has in one ProgramSettings, and its
// place in the close's writing (0: the close leaves the key alone; the
// terminal's colours and the late limit are set by hand).
struct Field
{
    SettingKey key;
    QString ProgramSettings::*value = nullptr; // or a volume row:
    int volumeRow = 0;
    int closeOrder = 0;

    QString &in(ProgramSettings &s) const
    {
        return value ? s.*value : s.volumes[size_t(volumeRow)];
    }
    const QString &in(const ProgramSettings &s) const
    {
        return value ? s.*value : s.volumes[size_t(volumeRow)];
    }
};

// Every value the start reads, in the file's order of sections.
QList<Field> Fields()
{
    QList<Field> fields{{Keys::Port, &ProgramSettings::port, 0, 1},
                        {Keys::BaudRate, &ProgramSettings::baudRate, 0, 3},
                        {Keys::Device, &ProgramSettings::device, 0, 2},
                        {Keys::Background, &ProgramSettings::backgroundColour},
                        {Keys::FontColour, &ProgramSettings::fontColour}};
    // The close writes the delays (4..6) before the volume rows.
    for (int row = 1; row <= ZoneCount; ++row)
        fields.append({Keys::Volume(row), nullptr, row, 6 + row});
    fields.append({{Keys::AutoVolume, &ProgramSettings::autoVolume, 0, 7 + ZoneCount},
                   {Keys::Mp3Delay, &ProgramSettings::mp3Delay, 0, 4},
                   {Keys::BrowserDelay, &ProgramSettings::browserDelay, 0, 5},
                   {Keys::ComTxDelay, &ProgramSettings::comTxDelay, 0, 6},
                   {Keys::OpenPort, &ProgramSettings::autoOpenPort, 0, 8 + ZoneCount},
                   {Keys::Start, &ProgramSettings::autoStart, 0, 9 + ZoneCount},
                   {Keys::LateLimit, &ProgramSettings::lateLimit}});
    return fields;
}

// The keys the close writes, in its order; a new file gets them so.
QList<Field> FieldsInCloseOrder()
{
    QList<Field> written;
    for (const Field &field : Fields())
        if (field.closeOrder > 0)
            written.append(field);
    std::sort(written.begin(), written.end(),
              [](const Field &a, const Field &b) { return a.closeOrder < b.closeOrder; });
    return written;
}

int numberOf(const QString &value)
{
    return StrToInt(value);
}

} // namespace

ProgramSettings::ProgramSettings()
{
    for (const Field &field : Fields())
        field.in(*this) = field.key.defaultValue;
}

int ProgramSettings::portNumber() const
{
    return numberOf(port);
}

int ProgramSettings::baudRateValue() const
{
    return numberOf(baudRate);
}

int ProgramSettings::backgroundColourValue() const
{
    return numberOf(backgroundColour);
}

int ProgramSettings::fontColourValue() const
{
    return numberOf(fontColour);
}

int ProgramSettings::volume(int openZones) const
{
    return numberOf(volumes[size_t(openZones)]);
}

int ProgramSettings::mp3DelaySeconds() const
{
    return numberOf(mp3Delay);
}

int ProgramSettings::browserDelaySeconds() const
{
    return numberOf(browserDelay);
}

int ProgramSettings::comTxDelayMs() const
{
    return numberOf(comTxDelay);
}

int ProgramSettings::lateLimitSeconds() const
{
    return numberOf(lateLimit);
}

bool ProgramSettings::autoVolumeOn() const
{
    return autoVolume == QLatin1String("1");
}

bool ProgramSettings::autoOpenPortOn() const
{
    return autoOpenPort == QLatin1String("1");
}

bool ProgramSettings::autoStartOn() const
{
    return autoStart == QLatin1String("1");
}

ProgramSettings ProgramSettings::load(const IniFileEdit &file, QStringList *problems)
{
    ProgramSettings s;
    for (const Field &field : Fields()) {
        QString &value = field.in(s);
        const QString fallback = value;
        value = file.read(field.key.section, field.key.key, fallback);
        if (field.key.kind != SettingKey::Kind::Number)
            continue;
        try {
            StrToInt(value);
        } catch (const Error &e) {
            if (problems)
                *problems << IniValueErrorText(file.path(), field.key.section, field.key.key,
                                               e.message());
            s.unconverted.insert(unconvertedId(field.key), fallback);
            value = fallback;
        }
    }
    return s;
}

ProgramSettings ProgramSettings::load(const QString &iniFile, QStringList *problems)
{
    try {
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
    for (const Field &field : FieldsInCloseOrder()) {
        const SettingKey &key = field.key;
        const QString &value = field.in(*this);
        if (key.key == Keys::Device.key && key.section == Keys::Device.section) {
            if (!value.isEmpty() || !file.read(key.section, key.key, QString()).isEmpty())
                file.write(key.section, key.key, value);
            continue;
        }
        // A value the start-up could not read and the operator left alone
        // stays as the file has it.
        const auto taken = unconverted.constFind(unconvertedId(key));
        if (taken != unconverted.constEnd() && *taken == value)
            continue;
        file.write(key.section, key.key, value);
    }
}

void ProgramSettings::setUnattended(bool openPort, bool start)
{
    autoOpenPort = openPort ? QStringLiteral("1") : QStringLiteral("0");
    autoStart = start ? QStringLiteral("1") : QStringLiteral("0");
}

void ProgramSettings::saveUnattended(const QString &iniFile) const
{
    IniFileEdit file(iniFile);
    file.write(Keys::OpenPort.section, Keys::OpenPort.key, autoOpenPort);
    file.write(Keys::Start.section, Keys::Start.key, autoStart);
    file.commit();
}

void ProgramSettings::writeFirstRunValues(IniFileEdit &file)
{
    file.write(Keys::Port.section, Keys::Port.key, Keys::Port.defaultValue);
    file.write(Keys::BaudRate.section, Keys::BaudRate.key, Keys::BaudRate.defaultValue);
    // The terminal's designed colours: black, and the system's window text.
    file.write(Keys::Background.section, Keys::Background.key, QString::number(0));
    file.write(Keys::Port.section, Keys::FontColour.key, QString::number(-16777208));
}

} // namespace kiv
