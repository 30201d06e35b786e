#pragma once

#include "web/HttpConnection.h"
#include "web/StatusSnapshot.h"

#include <QHostAddress>
#include <QObject>
#include <QThread>

#include <memory>

namespace kiv {

class Clock;
class StatusSource;
class StatusService;

// The status page's server: reads a StatusSource and serves its snapshots
// (StatusRoutes) on a thread of its own, so that neither a playing
// announcement on the main thread nor a slow browser holds the other up.
// Each change of the source reaches the open event streams as one event.
// Read-only: no request changes anything.
class StatusServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int KeepAliveMs = 15000;

    // The source lives in this object's thread; snapshot() is called there.
    StatusServer(StatusSource &source, Clock &clock, QObject *parent = nullptr);
    ~StatusServer() override;

    struct Options
    {
        QHostAddress address = QHostAddress(QHostAddress::LocalHost);
        quint16 port = 8080; // 0 picks a free one
        QByteArray token;    // for clients not on this computer
        HttpLimits limits;
    };
    // Returns the port in use, or 0 when it could not listen (errorString()
    // says why). A running server is stopped first.
    quint16 start(const Options &options);
    void stop();
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }

    // The number of open event streams (for tests and the benchmark).
    int streams() const;

private:
    void publish();

    StatusSource &m_source;
    Clock &m_clock;
    QThread m_thread;
    std::unique_ptr<StatusService> m_service; // lives in m_thread
    quint16 m_port = 0;
    QString m_error;
    bool m_publishPending = false;
};

} // namespace kiv
