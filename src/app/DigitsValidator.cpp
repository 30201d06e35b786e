/*
 * Accepts only plain decimal digits whose value is at most the given maximum.
 */
#include "app/DigitsValidator.h"

DigitsValidator::DigitsValidator(int max, QObject *parent) : QValidator(parent), m_max(max) {}

QValidator::State DigitsValidator::validate(QString &input, int &) const
{
    if (input.isEmpty())
        return Intermediate;
    for (const QChar ch : input)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return Invalid;
    bool ok = false;
    // Too many digits for a qlonglong make ok false, so that input is Invalid; with max 99, "100"
    // is Invalid too.
    const qlonglong value = input.toLongLong(&ok);
    return ok && value <= m_max ? Acceptable : Invalid;
}
