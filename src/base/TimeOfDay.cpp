/*
 * Holds times of day as milliseconds since midnight, and formats and parses them as text. fromMs
 * wraps any count onto one day and fromHms goes through it. ParseTimeOfDay accepts 24- and 12-hour
 * text and builds its result with fromHms.
 */
#include "base/TimeOfDay.h"

#include "base/Error.h"

#include <QRegularExpression>
#include <cstdlib>

namespace kiv {

TimeOfDay TimeOfDay::fromMs(qint64 ms)
{
    qint64 wrapped = ms % MsPerDay;
    // C++ % keeps the sign of the dividend, so -1 ms stays -1 here and becomes MsPerDay - 1,
    // 23:59:59.999.
    if (wrapped < 0)
        wrapped += MsPerDay;
    return TimeOfDay(int(wrapped));
}

TimeOfDay TimeOfDay::fromHms(int h, int m, int s, int ms)
{
    return fromMs(((qint64(h) * 60 + m) * 60 + s) * 1000 + ms);
}

TimeOfDay TimeOfDay::fromQTime(const QTime &t)
{
    return t.isValid() ? TimeOfDay(t.msecsSinceStartOfDay()) : TimeOfDay();
}

QString TimeOfDay::hhmm() const
{
    return PadZero(hour(), 2) + QLatin1Char(':') + PadZero(minute(), 2);
}

QString TimeOfDay::longText() const
{
    return hhmm() + QLatin1Char(':') + PadZero(second(), 2);
}

qint64 AddMinutes(qint64 t, int n)
{
    const qint64 shift = qint64(n) * MsPerMinute;
    // AddMinutes(0, -1) takes the second branch: 0 - (-60000) = 60000, which is 00:01.
    return t > 0 ? t + shift : t - shift;
}

TimeOrder CompareTimeOfDay(qint64 a, qint64 b)
{
    const int da = TimeOfDay::fromMs(a).ms();
    const int db = TimeOfDay::fromMs(b).ms();
    if (std::abs(da - db) < 1)
        return TimeOrder::Equal;
    return da < db ? TimeOrder::Earlier : TimeOrder::Later;
}

QString PadZero(int value, int width)
{
    QString text = QString::number(value);
    while (text.size() < width)
        text.prepend(QLatin1Char('0'));
    return text;
}

TimeOfDay ParseTimeOfDay(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral(
            R"(^\s*(\d{1,2})\s*[:.]\s*(\d{1,2})(?:\s*[:.]\s*(\d{1,2})(?:[.,](\d{1,3}))?)?\s*(AM|PM|A|P)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = form.match(text);
    if (!match.hasMatch())
        throw Error(QStringLiteral("'%1' is not a valid time").arg(text));
    int h = match.captured(1).toInt();
    const int m = match.captured(2).toInt();
    const int s = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    const int ms =
        match.captured(4).isEmpty() ? 0 : match.captured(4).leftJustified(3, '0').toInt();
    const QString marker = match.captured(5).toUpper();
    if (!marker.isEmpty()) {
        if (h < 1 || h > 12)
            throw Error(QStringLiteral("'%1' is not a valid time").arg(text));
        const bool pm = marker.startsWith(QLatin1Char('P'));
        // h % 12 maps 12 AM to 0 and 12 PM to 12, and 3 PM becomes 15.
        h = (h % 12) + (pm ? 12 : 0);
    }
    if (h > 23 || m > 59 || s > 59)
        throw Error(QStringLiteral("'%1' is not a valid time").arg(text));
    return TimeOfDay::fromHms(h, m, s, ms);
}

} // namespace kiv
