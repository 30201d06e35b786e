#pragma once

#include "zones/BytePort.h"

#include <QSerialPort>

#include <mutex>

namespace kiv {

// The relay link's port on a real serial device (or a pseudo-terminal).
//
// QSerialPort is not thread-safe and writes through the event loop of its
// thread, which the worker of automatic mode cannot rely on. So QSerialPort
// opens, configures, reads and closes on the main thread, while every byte
// goes out with a direct write on its descriptor under a mutex that closing
// also takes: a byte is never written to a descriptor being closed, and bytes
// leave whole, in the order the callers got the mutex.
class SerialBytePort : public BytePort
{
    Q_OBJECT
public:
    static constexpr int BufferSize = 4096;
    static constexpr int WriteTimeoutMs = 100;

    explicit SerialBytePort(QObject *parent = nullptr);
    ~SerialBytePort() override;

    void open(const QString &device, qint32 baudRate) override;
    void close() override;
    bool isOpen() const override;
    bool writeByte(quint8 byte) override;

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    void closeVanished();

    QSerialPort m_port;
    mutable std::mutex m_writeMutex;
    int m_fd = -1; // guarded by m_writeMutex; -1 while closed
    bool m_vanishPending = false;
};

} // namespace kiv
