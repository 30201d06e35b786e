#pragma once

#include "zones/DeviceCatalog.h"
#include "zones/PortSettings.h"
#include "zones/PropertyListModel.h"

#include <QObject>
#include <QStringList>
#include <QStringListModel>
#include <QTimer>

#include <functional>
#include <optional>

namespace kiv {

class RelayLink;

// The logic behind the "Port-1" tab: the port list, the On/Off toggle, the
// property list and the port list's pop-up menu. It holds the state the
// widgets show (toggle, captions, what is enabled) and leaves the widgets to
// the window, which binds to the models and to stateChanged().
class PortManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int MenuReloadDevice = 0;
    static constexpr int MenuConfig = 1;
    static constexpr int MenuClearMemo = 2;
    static constexpr int MenuCopyMemo = 3;

    // Edits the settings in place; false when the operator cancelled.
    using ConfigDialogHandler =
        std::function<bool(PortSettings &settings, const QStringList &devices)>;

    PortManager(RelayLink &link, const DeviceCatalog &catalog, QObject *parent = nullptr);

    // The relay link opened (down) or closed: what the toggle Com1_spB_Start
    // asks; tag is the port it serves (1 for the window's only toggle).
    void setLinkOn(bool down, int tag = 1);

    bool toggleDown() const { return m_toggleDown; }
    QString toggleCaption() const { return m_toggleCaption; }
    // Com1_nrDeviceBox: enabled while the link is closed.
    bool portListEnabled() const { return m_portListEnabled; }
    // Shp_btn_All and Auto_spB_Start: enabled after the toggle left the link
    // open; both start disabled.
    bool commandsEnabled() const { return m_commandsEnabled; }

    // The machine's serial devices are read at their first use, not when the
    // manager is made: a reading walks every tty in sysfs through udev (tens
    // of milliseconds), and most starts never show the port list. A first
    // use is a question about the list (devices(), selectedIndex()), a
    // choice in it, opening the link, the settings dialog or a reload.
    bool devicesRead() const { return m_devicesRead; }
    // Reads the devices unless a reading was made: for the port page when it
    // is first shown.
    void readDevicesOnce() { readDevicesAtFirstUse(); }

    // The port list: present devices plus the configured device. Its rows
    // come with the first reading; binding a view to it reads nothing.
    QStringListModel *deviceModel() { return &m_deviceModel; }
    QStringList devices() const;
    // -1 when the link's device is not in the list.
    int selectedIndex() const;
    // The operator chose an entry: it becomes the link's device.
    void selectDevice(int index);
    // Reads the present devices again and selects the link's device.
    void reloadDevices();
    // The devices of the last reading plus the configured device, the link's
    // selected: for a new configured device, without reading the machine's
    // serial devices again. Before the first reading there is nothing to
    // list: that reading lists the configured device with the others.
    void listDevices();

    // Com1_lvProperties.
    PropertyListModel *properties() { return &m_properties; }
    // Appends the rows of a device record; nothing when there is no record.
    // Does not clear the list.
    void Com_AddDeviceInfo(const std::optional<DeviceRecord> &Dev,
                           PropertyListModel &Com_lvProperties) const;

    // The port list's pop-up menu, told apart by the item's tag.
    void runMenuCommand(int tag);
    // The window installs the settings dialog here.
    void setConfigDialog(ConfigDialogHandler handler) { m_configDialog = std::move(handler); }
    // Shows the dialog; on OK the link takes the device and rate for its next
    // opening. Returns whether the operator confirmed.
    bool ConfigDialog();
    // Whether a terminal memo is bound to the link (the memo commands need one).
    void setTerminalBound(bool bound) { m_terminalBound = bound; }

    // A device that vanished while open is watched for: its path is polled
    // every ReopenPollMs and the link reopens as soon as it is back. Polling
    // the path, not QSerialPortInfo, because a pseudo-terminal's link (the
    // simulator's) is never enumerated there. A click on the toggle ends the
    // watch: the operator has taken over.
    static constexpr int ReopenPollMs = 500;
    using DeviceExists = std::function<bool(const QString &device)>;
    void setDeviceExists(DeviceExists exists) { m_deviceExists = std::move(exists); }
    bool waitingForDevice() const { return !m_vanishedDevice.isEmpty(); }
    // One poll of the vanished device (the timer's work).
    void checkVanishedDevice();

signals:
    // A message box with the error icon, owned by the main window.
    void messageBox(const QString &text, const QString &caption);
    // Toggle, caption, port list or command buttons changed.
    void stateChanged();
    // The selection, after each listing too (-1: the link's device is not
    // listed); a view of deviceModel() follows it.
    void selectionChanged(int index);
    void clearTerminalRequested();
    // Select the whole memo text and copy it to the clipboard.
    void copyTerminalRequested();
    // The link failed or went away (status bar and Log page), and the
    // notice that it came back (Log page).
    void linkProblem(const QString &text);
    void linkNotice(const QString &text);

private:
    // Queries are const, and the first one reads; the manager itself is
    // never const, so the reading may change it.
    void readDevicesAtFirstUse() const;
    std::optional<DeviceRecord> linkDeviceRecord() const;
    void selectLinkDevice();
    void onDeviceVanished(const QString &device);
    void stopWatching();
    void showLinkState();

    RelayLink &m_link;
    const DeviceCatalog &m_catalog;
    ConfigDialogHandler m_configDialog;

    bool m_devicesRead = false;
    QStringList m_presentDevices;
    QStringList m_devices;
    QStringListModel m_deviceModel;
    int m_selectedIndex = -1;
    PropertyListModel m_properties;

    bool m_toggleDown = false;
    QString m_toggleCaption = QStringLiteral("Off");
    bool m_portListEnabled = true;
    bool m_commandsEnabled = false;
    bool m_terminalBound = false;

    DeviceExists m_deviceExists;
    QString m_vanishedDevice;
    QTimer m_reopenTimer;
};

} // namespace kiv
