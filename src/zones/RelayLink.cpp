/*
 * Owns the byte port and turns its traffic into link events. open and close switch the port,
 * restart line assembly, forget the known zone state and emit activeChanged. Each received chunk
 * goes raw to terminalReceived and then through the line assembler into the status parser, which
 * emits the zone wheels, the zone state and the terminal text. The device is either a /dev/ttyS
 * port number or a configured path, the path winning while it is set.
 */
#include "zones/RelayLink.h"

#include "zones/PortSettings.h"
#include "zones/StatusLine.h"

namespace kiv {

RelayLink::RelayLink(std::unique_ptr<BytePort> port, QObject *parent)
    : QObject(parent), m_port(std::move(port))
{
    connect(m_port.get(), &BytePort::received, this, &RelayLink::onReceived);
    connect(m_port.get(), &BytePort::vanished, this, &RelayLink::onVanished);
}

RelayLink::~RelayLink()
{
    // Disconnected first, so nothing the port emits while closing reaches a link being destroyed.
    m_port->disconnect(this);
    m_port->close();
}

void RelayLink::open()
{
    // Opening an open link does nothing and emits nothing.
    if (m_port->isOpen())
        return;
    // If the port throws, none of the steps below run and the link keeps its earlier state.
    m_port->open(device(), m_baudRate);
    // Kept so the vanished notice names the device that was open, even if setDevice changed it
    // since.
    m_openDevice = device();
    m_assembler = LineAssembler();
    m_overflowTold = false;
    forgetZoneState();
    emit activeChanged(true);
}

void RelayLink::close()
{
    if (!m_port->isOpen())
        return;
    m_port->close();
    forgetZoneState();
    emit activeChanged(false);
}

void RelayLink::forgetZoneState()
{
    // Only a known state is cleared and announced, so repeated closes emit zoneStateChanged once.
    if (!m_zoneState.status().isKnown())
        return;
    m_zoneState.set(ZoneStatus());
    emit zoneStateChanged(QString());
}

void RelayLink::setActive(bool on)
{
    if (on)
        open();
    else
        close();
}

bool RelayLink::isOpen() const
{
    return m_port->isOpen();
}

void RelayLink::setPortNumber(quint16 portNumber)
{
    m_portNumber = portNumber;
    m_configuredDevice.clear();
}

QString RelayLink::device() const
{
    // With no configured path, port 3 gives /dev/ttyS2.
    return m_configuredDevice.isEmpty() ? DeviceForPortNumber(m_portNumber) : m_configuredDevice;
}

void RelayLink::setDevice(const QString &device)
{
    // A /dev/ttyS path is stored as its port number and clears any configured path; any other
    // device is stored as a path and the port number is kept.
    const int portNumber = PortNumberForDevice(device);
    if (portNumber > 0)
        setPortNumber(quint16(portNumber));
    else
        m_configuredDevice = device;
}

void RelayLink::setBaudRate(qint32 baudRate)
{
    m_baudRate = baudRate;
}

void RelayLink::Com_SendTag(int ComNo, int Tag)
{
    // The port checks "open" under the same lock as the write, so a close on
    // the main thread cannot slip in between.
    if (ComNo == 1)
        m_port->writeByte(quint8(Tag & 0xFF));
}

void RelayLink::sendTerminalBytes(const QByteArray &bytes)
{
    for (const char b : bytes)
        m_port->writeByte(quint8(b));
}

void RelayLink::onReceived(const QByteArray &chunk)
{
    emit terminalReceived(chunk);
    nrComm1AfterReceive(chunk.constData(), quint32(chunk.size()));
}

void RelayLink::nrComm1AfterReceive(const char *Buffer, quint32 Received)
{
    // Comparing the dropped count before and after the chunk shows whether this chunk trimmed a
    // line; the warning is given once per opening, since open resets m_overflowTold.
    const qint64 droppedBefore = m_assembler.droppedBytes();
    m_assembler.feed(Buffer, qint64(Received), [this](const QByteArray &line) {
        // The system's ANSI code page is UTF-8 here.
        Com_ParseStatusLine(QString::fromUtf8(line));
    });
    if (m_assembler.droppedBytes() != droppedBefore && !m_overflowTold) {
        m_overflowTold = true;
        emit receiveLineTooLong(LineAssembler::MaxLineBytes);
    }
}

void RelayLink::Com_ParseStatusLine(const QString &line)
{
    const StatusLine status = ParseStatusLine(line);
    // Only the first eight zone characters have a wheel.
    for (int j = 1; j <= status.zones.size() && j <= ZoneCount; ++j)
        emit Com_ShowZone(j, ZoneStatus::isOnChar(status.zones.at(j - 1)));
    if (status.zoneState.isKnown()) {
        m_zoneState.set(status.zoneState);
        emit zoneStateChanged(status.zoneState.text());
    }
    emit terminalLine(status.text);
}

void RelayLink::onVanished()
{
    // The port is already closed when this arrives, so only the link's own state and listeners are
    // updated.
    forgetZoneState();
    emit activeChanged(false);
    emit deviceVanished(m_openDevice);
}

} // namespace kiv
