/*
 * Parses settings text into an int: it strips leading spaces and one sign, then reads either "$"
 * hex of up to eight digits or plain decimal digits, throwing the same Error for every rejected
 * form.
 */
#include "base/IntegerText.h"

#include "base/Error.h"

#include <cctype>

namespace kiv {

int StrToInt(const QString &text)
{
    const auto invalid = [&] {
        return Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    };
    QString body = text;
    while (body.startsWith(QLatin1Char(' ')))
        body.remove(0, 1);
    bool negative = false;
    if (body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'))) {
        negative = body.startsWith(QLatin1Char('-'));
        body.remove(0, 1);
    }
    if (body.isEmpty())
        throw invalid();
    bool ok = false;
    qint64 value;
    if (body.startsWith(QLatin1Char('$'))) {
        const QString hex = body.mid(1);
        if (hex.isEmpty() || hex.size() > 8)
            throw invalid();
        for (const QChar c : hex)
            if (!std::isxdigit(c.toLatin1()))
                throw invalid();
        // toUInt reads all 32 bits unsigned and the qint32 cast folds the upper half negative, so
        // "$FFFFFFFF" gives 4294967295 and then -1.
        value = qint64(qint32(hex.toUInt(&ok, 16)));
    } else {
        for (const QChar c : body)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                throw invalid();
        value = body.toLongLong(&ok, 10);
        // 2147483648 passes only with a minus sign, so "-2147483648" reaches int's minimum while
        // "2147483648" fails.
        if (ok && (value > 2147483648LL || (!negative && value > 2147483647LL)))
            ok = false;
    }
    if (!ok)
        throw invalid();
    return int(negative ? -value : value);
}

} // namespace kiv
