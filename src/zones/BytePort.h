#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace kiv {

// The byte device under the relay link: a serial port in the program, a fake
// in unit tests. open, close and the signals belong to the main thread;
// writeByte may be called from any thread at any time.
class BytePort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~BytePort() override = default;

    // Opens device at the given rate, 8N1; throws kiv::Error on failure.
    virtual void open(const QString &device, qint32 baudRate) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes one byte whole; does nothing (returns false) while closed. Safe
    // to call from any thread without the main thread's event loop running.
    virtual bool writeByte(quint8 byte) = 0;

signals:
    // A chunk of received bytes, on the main thread.
    void received(const QByteArray &chunk);
    // The device went away while open (a USB adapter pulled, the simulator
    // ended); the port is closed by the time this arrives.
    void vanished();
};

} // namespace kiv
