#include "zones/SerialBytePort.h"

#include "base/Error.h"

#include <QMetaObject>

#include <cerrno>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace kiv {
namespace {

qint64 monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

SerialBytePort::SerialBytePort(QObject *parent) : BytePort(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialBytePort::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialBytePort::onError);
}

SerialBytePort::~SerialBytePort()
{
    close();
}

void SerialBytePort::open(const QString &device, qint32 baudRate)
{
    if (isOpen())
        return;
    // A port that vanished and has not been tidied up yet is closed first.
    m_vanishPending = false;
    if (m_port.isOpen())
        m_port.close();
    m_port.setPortName(device);
    m_port.setBaudRate(baudRate);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.setReadBufferSize(BufferSize);
    if (!m_port.open(QIODevice::ReadWrite))
        throw Error(QStringLiteral("%1: %2").arg(device, m_port.errorString()));
    std::lock_guard<std::mutex> lock(m_writeMutex);
    m_fd = int(m_port.handle());
}

void SerialBytePort::close()
{
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        m_fd = -1;
    }
    m_vanishPending = false;
    if (m_port.isOpen())
        m_port.close();
}

bool SerialBytePort::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    return m_fd >= 0;
}

bool SerialBytePort::writeByte(quint8 byte)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (m_fd < 0)
        return false;
    // The descriptor is non-blocking: a full output queue is waited out for
    // at most the write time-out, then the byte is given up.
    const qint64 deadline = monotonicMs() + WriteTimeoutMs;
    for (;;) {
        const ssize_t n = ::write(m_fd, &byte, 1);
        if (n == 1)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const qint64 left = deadline - monotonicMs();
            if (left <= 0)
                return false;
            pollfd pfd{m_fd, POLLOUT, 0};
            if (::poll(&pfd, 1, int(left)) < 0 && errno != EINTR)
                return false;
            continue;
        }
        return false;
    }
}

void SerialBytePort::onReadyRead()
{
    const QByteArray chunk = m_port.readAll();
    if (!chunk.isEmpty())
        emit received(chunk);
}

void SerialBytePort::onError(QSerialPort::SerialPortError error)
{
    // A read that fails is how a pulled adapter or an ended pseudo-terminal
    // shows itself; the port cannot come back, so the link goes closed.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    bool wasOpen = false;
    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        wasOpen = m_fd >= 0;
        m_fd = -1;
    }
    if (!wasOpen)
        return;
    m_vanishPending = true;
    // Closing inside QSerialPort's own notification is not safe: do it once
    // the notification has returned.
    QMetaObject::invokeMethod(this, &SerialBytePort::closeVanished, Qt::QueuedConnection);
}

void SerialBytePort::closeVanished()
{
    if (!m_vanishPending)
        return; // closed or reopened by the owner in the meantime
    m_vanishPending = false;
    if (m_port.isOpen())
        m_port.close();
    emit vanished();
}

} // namespace kiv
