#pragma once

#include <QLabel>

// A red panel of the status bar for failures that must not stop anything with
// a modal box (automatic mode goes on, the close goes on). It keeps the latest
// message until the operator clicks it away.
class TErrorPanel : public QLabel
{
    Q_OBJECT
public:
    explicit TErrorPanel(QWidget *parent = nullptr);

    void showError(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
