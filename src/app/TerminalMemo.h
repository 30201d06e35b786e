#pragma once

#include <QByteArray>
#include <QPlainTextEdit>

// The serial terminal: shows what the link writes into it; what the operator
// types is not shown but handed on as bytes for the link to send. It keeps the
// newest MaxLines lines only, so a chattering controller cannot fill memory.
class TerminalMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    static constexpr int MaxLines = 2000;

    explicit TerminalMemo(QWidget *parent = nullptr);

signals:
    void terminalKeyTyped(const QByteArray &bytes);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
