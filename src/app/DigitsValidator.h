#pragma once

#include <QValidator>

// A box for a whole number from 0 to max: digits only, nothing beyond max. An
// empty box is allowed while typing; the up-down keeps its last position then.
class DigitsValidator : public QValidator
{
    Q_OBJECT
public:
    DigitsValidator(int max, QObject *parent);

    State validate(QString &input, int &pos) const override;

private:
    int m_max;
};
