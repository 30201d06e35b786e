/*
 * Gives tests a BytePort with no device behind it: open records the device and rate, or throws an
 * Error naming the device when failOpen is set; writeByte keeps bytes in memory while open;
 * deliver and vanish emit the received and vanished signals on request.
 */
#pragma once

#include "base/Error.h"
#include "zones/BytePort.h"

#include <QByteArray>
#include <QString>

#include <mutex>

namespace kiv::test {

// An in-memory port: records what was written, delivers chunks on demand and
// can refuse to open or vanish like a pulled adapter.
class FakeBytePort : public BytePort
{
    Q_OBJECT
public:
    void open(const QString &device, qint32 baudRate) override
    {
        if (failOpen)
            throw Error(QStringLiteral("%1: Permission denied").arg(device));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        openedDevice = device;
        openedBaudRate = baudRate;
    }
    void close() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
    }
    bool isOpen() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_open;
    }
    bool writeByte(quint8 byte) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A closed port refuses writes and records nothing.
        if (!m_open)
            return false;
        m_written.append(char(byte));
        return true;
    }

    QByteArray written() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_written;
    }
    void deliver(const QByteArray &chunk) { emit received(chunk); }
    void vanish()
    {
        // Closed before vanished is emitted, so handlers already see isOpen() false.
        close();
        emit vanished();
    }

    bool failOpen = false;
    QString openedDevice;
    qint32 openedBaudRate = 0;

private:
    // Guards the open flag and the written bytes.
    mutable std::mutex m_mutex;
    bool m_open = false;
    QByteArray m_written;
};

} // namespace kiv::test
