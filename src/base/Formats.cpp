/*
 * Keeps one process-wide FormatSettings in a function-local static. It holds the struct's defaults
 * until App_SetFormats overwrites them, and the formatting functions read it through Formats().
 */
#include "base/Formats.h"

#include <QLocale>

namespace kiv {
namespace {

FormatSettings &settings()
{
    static FormatSettings formats;
    return formats;
}

} // namespace

const FormatSettings &Formats()
{
    return settings();
}

void App_SetFormats()
{
    FormatSettings &f = settings();
    // With '-' as the separator, "dd/MM/yyyy" renders as "14-12-2019".
    f.dateSeparator = QLatin1Char('-');
    f.shortDateFormat = QStringLiteral("dd/MM/yyyy");
    f.decimalSeparator = QLatin1Char(',');
    f.thousandSeparator = QLatin1Char('.');
    f.timeSeparator = QLatin1Char(':');
}

QString FormatDateTime(const QString &pattern, const QDateTime &when)
{
    QString qtPattern;
    for (const QChar c : pattern) {
        // Each separator is wrapped in single quotes so that Qt takes it as literal text, not as a
        // pattern letter.
        if (c == QLatin1Char('/'))
            qtPattern += QLatin1Char('\'') + Formats().dateSeparator + QLatin1Char('\'');
        else if (c == QLatin1Char(':'))
            qtPattern += QLatin1Char('\'') + Formats().timeSeparator + QLatin1Char('\'');
        else
            qtPattern += c;
    }
    // Day and month names stay English whatever the machine's locale is.
    return QLocale::c().toString(when, qtPattern);
}

QString FormatShortDate(const QDate &date)
{
    return FormatDateTime(Formats().shortDateFormat, QDateTime(date, QTime(0, 0)));
}

QString FormatThousands(qint64 value)
{
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -value : value);
    // Inserting from right to left leaves earlier positions in place. For 2893, digits is "2893",
    // i starts at 1, and the result is "2.893".
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, Formats().thousandSeparator);
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace kiv
