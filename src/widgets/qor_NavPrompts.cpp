/*
 * Answers the navigator's prompts with real dialogs: Ask runs a modal QMessageBox with the
 * caption, text, buttons and default it is given and returns the chosen button, and Beep calls the
 * platform beep.
 */
#include "widgets/qor_NavPrompts.h"

#include <QApplication>

QMessageBox::StandardButton Tqor_MessageBoxPrompts::Ask(QWidget *owner, QMessageBox::Icon icon,
                                                        const QString &caption, const QString &text,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, buttons, owner);
    box.setDefaultButton(defaultButton);
    // The object name lets code that walks the widget tree find the open prompt.
    box.setObjectName(QStringLiteral("qor_NavPrompt"));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void Tqor_MessageBoxPrompts::Beep()
{
    QApplication::beep();
}
