#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace kiv {

// The process-wide formats every date, time and number of the program uses.
struct FormatSettings
{
    QChar dateSeparator = QLatin1Char('/');
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    QChar timeSeparator = QLatin1Char(':');
};

const FormatSettings &Formats();
void App_SetFormats();

// "14-12-2019": the short date format with its "/" replaced by the separator.
QString FormatShortDate(const QDate &date);
// A Qt date/time pattern ("ddd dd-MMM-yyyy", "hh:mm") with ":" taken as the
// time separator and "/" as the date separator.
QString FormatDateTime(const QString &pattern, const QDateTime &when);
// 2893 -> "2.893".
QString FormatThousands(qint64 value);

} // namespace kiv
