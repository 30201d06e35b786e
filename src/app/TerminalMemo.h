#pragma once

#include <QByteArray>
#include <QPlainTextEdit>

// The serial terminal: shows what the link writes into it; what the operator
// types is not shown but handed on as bytes for the link to send.
class TerminalMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TerminalMemo(QWidget *parent = nullptr);

signals:
    void terminalKeyTyped(const QByteArray &bytes);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
