#include "widgets/qor_NavRepeatTimer.h"

#include <QDebug>

#include <exception>

Tqor_QtRepeatTimer::Tqor_QtRepeatTimer()
{
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
        if (!OnTimer)
            return;
        // An error must not unwind through Qt's event loop; the tick that
        // raised it has already stopped the timer.
        try {
            OnTimer();
        } catch (const std::exception &error) {
            qWarning("navigator repeat: %s", error.what());
        }
    });
}

void Tqor_QtRepeatTimer::Start(int intervalMs)
{
    FTimer.start(intervalMs);
}

void Tqor_QtRepeatTimer::SetInterval(int intervalMs)
{
    // QTimer::setInterval restarts a running timer, which is what a tick wants:
    // the next tick comes one new interval after this one.
    FTimer.setInterval(intervalMs);
}

void Tqor_QtRepeatTimer::Stop()
{
    FTimer.stop();
}
