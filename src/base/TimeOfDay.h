#pragma once

#include <QString>
#include <QTime>
#include <QtGlobal>

namespace kiv {

constexpr qint64 MsPerMinute = 60 * 1000;
constexpr qint64 MsPerDay = 24 * 60 * MsPerMinute;

// A time of day held to the millisecond, 0 (midnight) to MsPerDay - 1.
// Zero doubles as "no time": every rule that needs a time tests for > 0.
class TimeOfDay
{
public:
    constexpr TimeOfDay() = default;
    // Wraps any millisecond count (negative too) onto the clock face.
    static TimeOfDay fromMs(qint64 ms);
    static TimeOfDay fromHms(int h, int m, int s = 0, int ms = 0);
    static TimeOfDay fromQTime(const QTime &t);

    int ms() const { return m_ms; }
    int hour() const { return m_ms / 3600000; }
    int minute() const { return (m_ms / 60000) % 60; }
    int second() const { return (m_ms / 1000) % 60; }
    int msec() const { return m_ms % 1000; }
    bool isSet() const { return m_ms > 0; }
    QTime toQTime() const { return QTime::fromMSecsSinceStartOfDay(m_ms); }

    // "HH:mm" with leading zeros, as the grid and the next-time label show it.
    QString hhmm() const;
    // The long time format of this system: 24-hour "HH:mm:ss".
    QString longText() const;

    friend bool operator==(TimeOfDay a, TimeOfDay b) { return a.m_ms == b.m_ms; }
    friend bool operator!=(TimeOfDay a, TimeOfDay b) { return a.m_ms != b.m_ms; }
    friend bool operator<(TimeOfDay a, TimeOfDay b) { return a.m_ms < b.m_ms; }
    friend bool operator>(TimeOfDay a, TimeOfDay b) { return a.m_ms > b.m_ms; }

private:
    constexpr explicit TimeOfDay(int ms) : m_ms(ms) {}
    int m_ms = 0;
};

// Shifts a point in time (milliseconds, not wrapped) by whole minutes. A time at
// or below zero is shifted the other way, so "zero minus one minute" lands at
// 00:01: the timetable's trial commands rely on this.
qint64 AddMinutes(qint64 t, int n);
inline qint64 AddMinutes(TimeOfDay t, int n)
{
    return AddMinutes(qint64(t.ms()), n);
}

enum class TimeOrder { Earlier, Equal, Later };
// Compares the times of day only, with a tolerance of one millisecond.
TimeOrder CompareTimeOfDay(qint64 a, qint64 b);
inline TimeOrder CompareTimeOfDay(TimeOfDay a, TimeOfDay b)
{
    return CompareTimeOfDay(qint64(a.ms()), qint64(b.ms()));
}

// The decimal text of value with "0" put in front up to the given width.
QString PadZero(int value, int width);

// Reads a time of day typed or stored as text: "H:mm", "HH:mm", "HH:mm:ss",
// with "." accepted for ":", and the 12-hour forms "h:mm:ss AM/PM" that a
// Windows machine may have written. Throws Error when the text is not a time.
TimeOfDay ParseTimeOfDay(const QString &text);

} // namespace kiv
