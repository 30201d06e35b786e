/*
 * Drives the port page's state around the relay link. The device list is read at its first use,
 * merged with the link's configured device, and the selection follows the link's device, with
 * selectionChanged emitted after every listing. setLinkOn opens or closes the link, sets toggle,
 * caption and enabled flags, refills the property list and, for tag 1 or 2, stores port and rate
 * in the settings file. When the link reports a vanished device, a timer polls its path every
 * ReopenPollMs and reopens the link once the path exists and the open succeeds.
 */
#include "zones/PortManager.h"

#include "base/ErrorBox.h"
#include "base/Formats.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include "zones/RelayLink.h"

#include <QFileInfo>

#include <exception>

namespace kiv {
namespace {

// The long time format of this system (24-hour), as the clock shows it.
const QString LongTimeFormat = QStringLiteral("HH:mm:ss");

} // namespace

// The default existence check looks only at the path in the file system; setDeviceExists replaces
// it.
PortManager::PortManager(RelayLink &link, const DeviceCatalog &catalog, QObject *parent)
    : QObject(parent), m_link(link), m_catalog(catalog),
      m_deviceExists([](const QString &device) { return QFileInfo::exists(device); })
{
    m_reopenTimer.setInterval(ReopenPollMs);
    connect(&m_reopenTimer, &QTimer::timeout, this, &PortManager::checkVanishedDevice);
    connect(&m_link, &RelayLink::deviceVanished, this, &PortManager::onDeviceVanished);
}

void PortManager::readDevicesAtFirstUse() const
{
    // Only the first call reads; later queries return the stored list until reloadDevices reads
    // again.
    if (!m_devicesRead)
        const_cast<PortManager *>(this)->reloadDevices();
}

QStringList PortManager::devices() const
{
    readDevicesAtFirstUse();
    return m_devices;
}

int PortManager::selectedIndex() const
{
    readDevicesAtFirstUse();
    return m_selectedIndex;
}

void PortManager::showLinkState()
{
    m_toggleDown = m_link.isOpen();
    m_toggleCaption = m_toggleDown ? QStringLiteral("On") : QStringLiteral("Off");
    m_portListEnabled = !m_toggleDown;
    m_commandsEnabled = m_toggleDown;
    emit stateChanged();
}

void PortManager::onDeviceVanished(const QString &device)
{
    // An empty device in the signal falls back to the link's current device.
    m_vanishedDevice = device.isEmpty() ? m_link.device() : device;
    emit linkProblem(
        tr("%1 hilang; sambungan dibuka lagi begitu perangkatnya kembali").arg(m_vanishedDevice));
    showLinkState();
    m_reopenTimer.start();
}

void PortManager::stopWatching()
{
    m_reopenTimer.stop();
    m_vanishedDevice.clear();
}

void PortManager::checkVanishedDevice()
{
    // A watch with no device, or a link already open again, ends here and stops the timer.
    if (m_vanishedDevice.isEmpty() || m_link.isOpen()) {
        stopWatching();
        return;
    }
    // The path is still gone: the timer stays running and the next poll checks again.
    if (!m_deviceExists(m_vanishedDevice))
        return;
    try {
        m_link.setDevice(m_vanishedDevice);
        m_link.open();
    } catch (const std::exception &) {
        return; // back, but not ready yet: the next poll tries again
    }
    // Copied because stopWatching clears m_vanishedDevice before the notice is built.
    const QString device = m_vanishedDevice;
    stopWatching();
    emit linkNotice(tr("%1 kembali; sambungan terbuka lagi").arg(device));
    showLinkState();
}

void PortManager::setLinkOn(bool down, int tag)
{
    const bool on = down;
    // Any toggle click ends the reopen watch, whichever way it goes.
    stopWatching();
    // selectedIndex is -1 when the link's device is not in the list; the call also makes the first
    // reading if none was made.
    if (selectedIndex() < 0) {
        emit messageBox(tr("Posisi Serial Port SALAH"), tr("ERROR"));
        m_toggleDown = false;
        emit stateChanged();
        return;
    }
    m_toggleDown = on;

    try {
        // Opening can throw from the port; the catch below then returns with the toggle Off and
        // the commands disabled.
        m_link.setActive(on);
        m_portListEnabled = !on;
    } catch (const std::exception &e) {
        // The toggle must not say "On" for a link that is closed: it comes
        // back up and the operator is told why.
        m_toggleDown = false;
        m_toggleCaption = QStringLiteral("Off");
        m_properties.clear();
        Com_AddDeviceInfo(linkDeviceRecord(), m_properties);
        m_commandsEnabled = false;
        emit linkProblem(tr("Port tidak dapat dibuka: %1").arg(QString::fromUtf8(e.what())));
        emit stateChanged();
        return;
    }

    if (on) {
        m_toggleCaption = QStringLiteral("On");
        // A rate other than ControllerBaudRate still opens, but the operator is shown an error
        // box.
        if (m_link.baudRate() != RelayLink::ControllerBaudRate)
            App_ErrorBox(tr("Atur Baud rate ke : %1").arg(RelayLink::ControllerBaudRate));
        QString section;
        // Tag 1 writes section ComPort1 and tag 2 ComPort2; any other tag stores nothing.
        if (tag == 1)
            section = QStringLiteral("ComPort1");
        else if (tag == 2)
            section = QStringLiteral("ComPort2");
        if (!section.isEmpty()) {
            Ini_WriteString(IniName(), section, QStringLiteral("Port"),
                            QString::number(m_link.portNumber()));
            Ini_WriteString(IniName(), section, QStringLiteral("BaudRate"),
                            QString::number(m_link.baudRate()));
        }
    } else {
        m_toggleCaption = QStringLiteral("Off");
    }

    m_properties.clear();
    Com_AddDeviceInfo(linkDeviceRecord(), m_properties);

    // Taken from the link, not from the click, so the commands follow the state the link actually
    // reached.
    m_commandsEnabled = m_link.isOpen();
    emit stateChanged();
}

void PortManager::selectDevice(int index)
{
    readDevicesAtFirstUse();
    // An index outside the list is ignored and the link's device stays.
    if (index < 0 || index >= m_devices.size())
        return;
    m_link.setDevice(m_devices.at(index));
    // The link always takes the chosen device; selectionChanged fires only when the index moves.
    if (m_selectedIndex != index) {
        m_selectedIndex = index;
        emit selectionChanged(index);
    }
}

void PortManager::reloadDevices()
{
    m_presentDevices = m_catalog.presentDevices();
    m_devicesRead = true;
    listDevices();
}

void PortManager::listDevices()
{
    if (!m_devicesRead)
        return;
    QStringList devices = m_presentDevices;
    // A device named in the settings (a USB adapter by its path, the relay
    // simulator's link) is offered even when enumeration does not list it.
    const QString configured = m_link.configuredDevice();
    // The configured device goes at the end, after the sorted present devices, and is never listed
    // twice.
    if (!configured.isEmpty() && !devices.contains(configured))
        devices.append(configured);
    m_devices = devices;
    m_deviceModel.setStringList(devices);
    selectLinkDevice();
}

void PortManager::selectLinkDevice()
{
    // Told even when the index stays: the new list reset the model, and a
    // combo box on a reset model shows its first row, whatever is selected.
    m_selectedIndex = int(m_devices.indexOf(m_link.device()));
    emit selectionChanged(m_selectedIndex);
}

std::optional<DeviceRecord> PortManager::linkDeviceRecord() const
{
    const QString device = m_link.device();
    // A device that is not listed gets no record, so the property list stays empty.
    if (!m_devices.contains(device))
        return std::nullopt;
    return m_catalog.deviceRecord(device);
}

void PortManager::Com_AddDeviceInfo(const std::optional<DeviceRecord> &Dev,
                                    PropertyListModel &Com_lvProperties) const
{
    // Without a record no row is added, not even the system format rows.
    if (!Dev)
        return;
    const FormatSettings &formats = Formats();
    const QPair<QString, QString> rows[] = {
        {QStringLiteral("DOS"),
         Dev->NameDeviceDos + QStringLiteral("    Baud : ") + QString::number(m_link.baudRate())},
        {QStringLiteral("Friendly Name"), Dev->NameFriendly},
        {QStringLiteral("Description"), Dev->Description},
        {QStringLiteral("Service"), Dev->Service},
        {QStringLiteral("Manufacturer"), Dev->Manufacturer},
        {QStringLiteral("-----------------"), QStringLiteral("---")},
        {QStringLiteral("OS Date Separator"), QString(formats.dateSeparator)},
        {QStringLiteral("OS Time Separator"), QString(formats.timeSeparator)},
        {QStringLiteral("OS Thousand Separator"), QString(formats.thousandSeparator)},
        {QStringLiteral("OS ShortDateFormat"), formats.shortDateFormat},
        {QStringLiteral("OS LongTimeFormat"), LongTimeFormat},
    };
    for (const auto &row : rows) {
        // Rows whose value is blank after trimming are skipped; the separator row's value is
        // "---", so it is kept whenever a record exists.
        if (!row.second.trimmed().isEmpty())
            Com_lvProperties.addRow(row.first, row.second);
    }
}

void PortManager::runMenuCommand(int tag)
{
    switch (tag) {
    case MenuReloadDevice:
        reloadDevices();
        break;
    case MenuConfig:
        ConfigDialog();
        break;
    case MenuClearMemo:
        // The memo commands do nothing unless a terminal memo is bound.
        if (m_terminalBound)
            emit clearTerminalRequested();
        break;
    case MenuCopyMemo:
        if (m_terminalBound)
            emit copyTerminalRequested();
        break;
    default:
        break;
    }
}

bool PortManager::ConfigDialog()
{
    if (!m_configDialog)
        return false;
    // The dialog starts from the link's current device and rate; devices() may make the first
    // reading here.
    PortSettings settings{m_link.device(), m_link.baudRate()};
    if (!m_configDialog(settings, devices()))
        return false;
    // An empty device or a rate of zero or less leaves the link's current value.
    if (!settings.device.isEmpty())
        m_link.setDevice(settings.device);
    if (settings.baudRate > 0)
        m_link.setBaudRate(settings.baudRate);
    // A device typed into the dialog joins the list, like one from the settings.
    reloadDevices();
    return true;
}

} // namespace kiv
