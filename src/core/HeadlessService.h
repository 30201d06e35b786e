#pragma once

#include "audio/AudioEndpoint.h"

#include <QObject>
#include <QString>

#include <memory>

class TDM;

namespace kiv {

class Clock;
class ServiceLog;

// The program without a window, for a PC that must announce after a power
// cut with nobody logged in: the core started from the settings, the relay
// port opened and automatic mode started, whatever "[Auto]" says, since a
// service that does not announce has no purpose. What the window would show
// goes to the service log.
class HeadlessService : public QObject
{
    Q_OBJECT
public:
    HeadlessService(Clock &clock, ServiceLog &log, std::unique_ptr<AudioEndpoint> endpoint = {},
                    QObject *parent = nullptr);
    ~HeadlessService() override;

    // Reads the settings, starts the core, opens the port and starts
    // automatic mode. False, with the reason told, when automatic mode did
    // not start (the port missing or refused): the service manager starts
    // the program again a little later, when a USB adapter may be back.
    bool start();
    // All zones off first, then automatic mode and the link end, and journal
    // lines the disk held back get their last chance. No setting is written:
    // nothing here changes one. The core stays until the service is
    // destroyed, so what its worker posted before it ended is still told.
    void stop();

    TDM *core() const { return m_dm.get(); }

private:
    void tell(int priority, const QString &text);

    Clock &m_clock;
    ServiceLog &m_log;
    std::unique_ptr<AudioEndpoint> m_endpoint;
    std::unique_ptr<TDM> m_dm;
    bool m_stopped = false;
};

} // namespace kiv
