/*
 * Shows the latest error in a red status-bar label until it is clicked away or its topic is
 * cleared. showError keeps the whole text and topic and shows the text cut to the panel's width,
 * and resizeEvent cuts it again for each new width. dismiss empties the kept text and topic and
 * hides the panel.
 */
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
    setCursor(Qt::PointingHandCursor);
    // The status bar gives it what is left; its text never asks for more.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setWordWrap(false);
    hide();
}

void TErrorPanel::showError(const QString &text, const QString &topic)
{
    m_fullText = text;
    m_topic = topic;
    setToolTip(text + QLatin1Char('\n') + tr("(klik untuk menutup)"));
    showElided();
    show();
}

void TErrorPanel::clearTopic(const QString &topic)
{
    // A message shown with no topic is never cleared this way, only by a click; an empty topic
    // argument clears nothing.
    if (!m_fullText.isEmpty() && !topic.isEmpty() && m_topic == topic)
        dismiss();
}

QSize TErrorPanel::minimumSizeHint() const
{
    // A width of 0 in both hints keeps the status bar from widening the window for a long text.
    return {0, QLabel::minimumSizeHint().height()};
}

QSize TErrorPanel::sizeHint() const
{
    return {0, QLabel::sizeHint().height()};
}

void TErrorPanel::mousePressEvent(QMouseEvent *event)
{
    dismiss();
    event->accept();
}

void TErrorPanel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showElided();
}

void TErrorPanel::dismiss()
{
    m_fullText.clear();
    m_topic.clear();
    clear();
    setToolTip(QString());
    hide();
}

void TErrorPanel::showElided()
{
    // The room left after both margins and 4 more pixels, clamped at 0 for a panel narrower than
    // that.
    const int room = contentsRect().width() - 2 * margin() - 4;
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, std::max(room, 0)));
}
