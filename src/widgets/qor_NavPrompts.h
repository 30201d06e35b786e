#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The questions and the beep of the navigator bar. The bar asks through this
// interface so that a test can answer in place of the operator.
class Tqor_NavPrompts
{
public:
    virtual ~Tqor_NavPrompts() = default;
    // A modal box owned by 'owner'; returns the button the operator chose.
    virtual QMessageBox::StandardButton Ask(QWidget *owner, QMessageBox::Icon icon,
                                            const QString &caption, const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) = 0;
    virtual void Beep() = 0;
};

// The real thing: QMessageBox and the platform's beep.
class Tqor_MessageBoxPrompts : public Tqor_NavPrompts
{
public:
    QMessageBox::StandardButton Ask(QWidget *owner, QMessageBox::Icon icon, const QString &caption,
                                    const QString &text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override;
    void Beep() override;
};
