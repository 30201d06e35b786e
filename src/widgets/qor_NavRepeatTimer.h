#pragma once

#include <QTimer>

#include <functional>
#include <memory>

// The repeat timer of a navigator button. It is an interface so that tests
// can fire the ticks themselves instead of waiting for them.
class Tqor_NavRepeatTimer
{
public:
    virtual ~Tqor_NavRepeatTimer() = default;
    // Starts (or restarts) the timer with the given interval.
    virtual void Start(int intervalMs) = 0;
    // Changes the interval; the next tick comes one new interval later.
    virtual void SetInterval(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    // Called on each tick.
    std::function<void()> OnTimer;
};

using Tqor_NavRepeatTimerFactory = std::function<std::unique_ptr<Tqor_NavRepeatTimer>()>;

// The real timer, on the Qt event loop.
class Tqor_QtRepeatTimer : public Tqor_NavRepeatTimer
{
public:
    Tqor_QtRepeatTimer();
    void Start(int intervalMs) override;
    void SetInterval(int intervalMs) override;
    void Stop() override;
    bool IsActive() const override { return FTimer.isActive(); }

private:
    QTimer FTimer;
};
