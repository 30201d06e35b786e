#include "app/ErrorPanel.h"

#include <QMouseEvent>

TErrorPanel::TErrorPanel(QWidget *parent) : QLabel(parent)
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(200, 0, 0));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setToolTip(QStringLiteral("Click to dismiss"));
    setCursor(Qt::PointingHandCursor);
    hide();
}

void TErrorPanel::showError(const QString &text)
{
    setText(text);
    show();
}

void TErrorPanel::mousePressEvent(QMouseEvent *event)
{
    clear();
    hide();
    event->accept();
}
