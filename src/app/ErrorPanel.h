#pragma once

#include <QLabel>

// A red panel of the status bar for failures that must not stop anything with
// a modal box (automatic mode goes on, the close goes on). It keeps the latest
// message until the operator clicks it away or, for a message that names its
// topic, until the event that answers it (the link is back, the controller
// confirms again) clears that topic. A long message never widens the window:
// it is cut to the panel's width and shown whole as the tooltip.
class TErrorPanel : public QLabel
{
    Q_OBJECT
    // What the panel says, whole (its text may be cut to its width).
    Q_PROPERTY(QString fullText READ fullText)
public:
    explicit TErrorPanel(QWidget *parent = nullptr);

    void showError(const QString &text, const QString &topic = {});
    // Clears the panel when what it shows is of this topic.
    void clearTopic(const QString &topic);
    QString fullText() const { return m_fullText; }
    QString topic() const { return m_topic; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void dismiss();
    void showElided();

    QString m_fullText;
    QString m_topic;
};
