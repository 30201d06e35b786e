#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace kiv {

// A see-through control that repaints every second (the clock, the seconds
// wheel) makes every widget behind it paint that region again each time: the
// tab page's pane, the panel's frame, the window. This keeps a picture of what
// lies behind the control and paints it under the control's own drawing, so Qt
// may treat the control as opaque and leave the widgets behind it alone.
//
// The picture is taken after a paint that drew the widgets behind, and is
// dropped when what it shows may have changed: the control or one of the
// widgets it sits in moves, changes size, is shown, or changes its style,
// palette, enabled state or the window's activation.
class StillBackdrop final : public QObject
{
    Q_OBJECT

public:
    // Owned by the control.
    static StillBackdrop *keepBehind(QWidget *control);

    // Whether the next paint uses the kept picture rather than the widgets behind.
    bool holdsPicture() const { return !m_picture.isNull(); }
    // How often a picture has been taken: callers see that a repaint of the
    // control alone reuses it.
    int pictureCount() const { return m_pictures; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit StillBackdrop(QWidget *control);
    void watchAncestors();
    void drop();
    void takeAfterThisPaint();
    void take();
    static bool changesTheLook(const QEvent &event);

    QWidget *m_control;
    QList<QPointer<QWidget>> m_ancestors;
    QImage m_picture;
    bool m_taking = false;
    bool m_takeQueued = false;
    int m_pictures = 0;
};

} // namespace kiv
