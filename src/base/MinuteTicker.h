#pragma once

#include <QDateTime>
#include <QObject>

namespace kiv {

class Clock;

// Tells the main thread when a new period of the clock (a second, a minute)
// has begun, whatever else runs. It wakes once per boundary and never
// early: a clock set back waits for the same boundary again.
class BoundaryTicker : public QObject
{
    Q_OBJECT
public:
    BoundaryTicker(Clock &clock, int periodMs, QObject *parent = nullptr);

    void start();
    void stop();
    bool isRunning() const { return m_running; }

signals:
    void boundaryReached(const QDateTime &now);

private:
    void arm();
    void due(quint64 generation, const QDateTime &deadline);
    QDateTime nextBoundaryAfter(const QDateTime &t) const;

    Clock &m_clock;
    const int m_periodMs;
    bool m_running = false;
    quint64 m_generation = 0; // calls armed before a stop are ignored
};

// The status bar's time and date, the timetable's remaining minutes and what
// comes next all change only when a minute begins.
class MinuteTicker : public BoundaryTicker
{
    Q_OBJECT
public:
    explicit MinuteTicker(Clock &clock, QObject *parent = nullptr);

signals:
    void minuteStarted(const QDateTime &now);
};

// The big clock and its seconds wheel tick on their own, whether automatic
// mode is on, off or in the middle of an announcement.
class SecondTicker : public BoundaryTicker
{
    Q_OBJECT
public:
    explicit SecondTicker(Clock &clock, QObject *parent = nullptr);

signals:
    void secondStarted(const QDateTime &now);
};

} // namespace kiv
