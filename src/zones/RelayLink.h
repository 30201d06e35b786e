#pragma once

#include "zones/BytePort.h"
#include "zones/LineAssembler.h"
#include "zones/ZoneState.h"

#include <QObject>
#include <QString>

#include <memory>

namespace kiv {

// The system's side of the relay controller: single-byte zone commands out,
// status lines in. Lives on the main thread; Com_SendTag, isOpen and
// zoneState may be used from any thread.
class RelayLink : public QObject
{
    Q_OBJECT
public:
    static constexpr int AllOffCode = 17;
    // The rate the controller expects; opening at another one is warned about.
    static constexpr qint32 ControllerBaudRate = 38400;

    explicit RelayLink(std::unique_ptr<BytePort> port, QObject *parent = nullptr);
    ~RelayLink() override;

    // Opening and closing (the component's Active). open throws kiv::Error
    // when the device cannot be opened; the link then stays closed.
    void open();
    void close();
    void setActive(bool on);
    bool isOpen() const;

    // Used at the next opening. Setting a port number names /dev/ttyS<n-1>;
    // setting a device path that is a /dev/ttyS<k> sets the port number
    // instead, any other path is kept as the configured device.
    quint16 portNumber() const { return m_portNumber; }
    void setPortNumber(quint16 portNumber);
    QString device() const;
    void setDevice(const QString &device);
    // The device path in force instead of the port number; empty when the
    // port number names the device.
    QString configuredDevice() const { return m_configuredDevice; }
    qint32 baudRate() const { return m_baudRate; }
    void setBaudRate(qint32 baudRate);

    // Sends the low eight bits of Tag on port 1; nothing for another port or
    // while the link is closed. Any thread; bytes leave whole, in call order.
    void Com_SendTag(int ComNo, int Tag);
    // Characters typed into the terminal memo, each sent as one byte.
    void sendTerminalBytes(const QByteArray &bytes);

    // The after-receive handler: line assembly over at most the first 1000
    // bytes of the chunk. Main thread.
    void nrComm1AfterReceive(const char *Buffer, quint32 Received);
    // Reads one complete line into the zone state, the wheels and the memo.
    void Com_ParseStatusLine(const QString &line);

    // "[" + eight zone characters + "]", unknown until the first complete
    // status line of the open connection: opening, closing and a vanished
    // device make it unknown again, so nothing is ever confirmed against a
    // report of a link that is gone. Any thread.
    ZoneStatus zoneState() const { return m_zoneState.status(); }

    const LineAssembler &lineAssembler() const { return m_assembler; }

signals:
    // The terminal memo: every raw chunk as it arrives, then the line the
    // parser rebuilt from each complete line (empty for a line without a
    // bracket pair).
    void terminalReceived(const QByteArray &chunk);
    void terminalLine(const QString &line);
    // Gate wheel zone (1..8) is to show on (pure green) or off (white).
    void Com_ShowZone(int zone, bool on);
    // The new state's text; empty when the state became unknown.
    void zoneStateChanged(const QString &zoneState);
    // The link opened or closed, a vanished device included.
    void activeChanged(bool open);
    // The device went away while the link was open.
    void deviceVanished(const QString &device);
    // A received line was longer than the assembler keeps; told once per
    // opening of the link.
    void receiveLineTooLong(int keptBytes);

private:
    void onReceived(const QByteArray &chunk);
    void onVanished();
    void forgetZoneState();

    std::unique_ptr<BytePort> m_port;
    quint16 m_portNumber = 1;
    QString m_configuredDevice;
    qint32 m_baudRate = 9600;
    LineAssembler m_assembler;
    bool m_overflowTold = false;
    QString m_openDevice;
    ZoneState m_zoneState;
};

} // namespace kiv
