#pragma once

#include <QDateTime>
#include <QObject>

namespace kiv {

class Clock;

// Tells the main thread when a new minute of the clock has begun, whatever
// else runs: the status bar's time and date, the timetable's remaining
// minutes and what comes next all change only then.
class MinuteTicker : public QObject
{
    Q_OBJECT
public:
    explicit MinuteTicker(Clock &clock, QObject *parent = nullptr);

    void start();
    void stop();
    bool isRunning() const { return m_running; }

signals:
    void minuteStarted(const QDateTime &now);

private:
    void arm();
    void due(quint64 generation, const QDateTime &deadline);

    Clock &m_clock;
    bool m_running = false;
    quint64 m_generation = 0; // calls armed before a stop are ignored
};

} // namespace kiv
