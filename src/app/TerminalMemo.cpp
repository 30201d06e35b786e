/*
 * A read-only view of the serial terminal that sends typed characters out as UTF-8 bytes instead
 * of inserting them.
 */
#include "app/TerminalMemo.h"

#include <QKeyEvent>

TerminalMemo::TerminalMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setMaximumBlockCount(MaxLines);
}

void TerminalMemo::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty()) {
        QPlainTextEdit::keyPressEvent(event); // navigation keys scroll the view
        return;
    }
    // A character such as é goes out as its two UTF-8 bytes.
    emit terminalKeyTyped(text.toUtf8());
    event->accept();
}
