#include "widgets/StillBackdrop.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace kiv {

StillBackdrop *StillBackdrop::keepBehind(QWidget *control)
{
    return new StillBackdrop(control);
}

StillBackdrop::StillBackdrop(QWidget *control) : QObject(control), m_control(control)
{
    control->installEventFilter(this);
    watchAncestors();
}

void StillBackdrop::watchAncestors()
{
    for (QPointer<QWidget> &ancestor : m_ancestors)
        if (ancestor)
            ancestor->removeEventFilter(this);
    m_ancestors.clear();
    for (QWidget *w = m_control->parentWidget(); w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_ancestors.append(w);
        if (w->isWindow())
            break;
    }
}

bool StillBackdrop::changesTheLook(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
    case QEvent::LayoutDirectionChange:
        return true;
    default:
        return false;
    }
}

bool StillBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control) {
        // Where the window stands on the screen changes nothing inside it.
        const bool windowMoved =
            event->type() == QEvent::Move && static_cast<QWidget *>(watched)->isWindow();
        if (changesTheLook(*event) && !windowMoved)
            drop();
        return false;
    }
    if (event->type() == QEvent::ParentChange) {
        watchAncestors();
        drop();
        return false;
    }
    if (changesTheLook(*event)) {
        drop();
        return false;
    }
    if (event->type() != QEvent::Paint)
        return false;
    if (m_taking)
        return true; // the picture shows what is behind the control, not the control
    if (m_picture.isNull()) {
        takeAfterThisPaint();
        return false;
    }
    QPainter painter(m_control);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(m_control->rect()), m_picture);
    painter.end();
    // A move to a screen of another pixel ratio sends none of the events
    // above: this paint uses the picture scaled, the next one sees through.
    if (m_picture.devicePixelRatio() != m_control->devicePixelRatioF())
        drop();
    return false;
}

void StillBackdrop::drop()
{
    if (m_picture.isNull())
        return;
    m_picture = QImage();
    // Seen through again until a new picture is taken; the next paint of the
    // control includes the widgets behind it.
    m_control->setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_control->update();
}

void StillBackdrop::takeAfterThisPaint()
{
    // Rendering the window from inside its own paint would nest two paints
    // of the same widgets; the picture waits for the event loop.
    if (m_takeQueued)
        return;
    m_takeQueued = true;
    QMetaObject::invokeMethod(this, &StillBackdrop::take, Qt::QueuedConnection);
}

void StillBackdrop::take()
{
    m_takeQueued = false;
    if (!m_picture.isNull() || !m_control->isVisible() || m_control->size().isEmpty())
        return;
    QWidget *window = m_control->window();
    const qreal ratio = m_control->devicePixelRatioF();
    QImage picture(m_control->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    const QRect area(m_control->mapTo(window, QPoint(0, 0)), m_control->size());
    m_taking = true;
    window->render(&picture, QPoint(), QRegion(area),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_taking = false;
    m_picture = picture;
    ++m_pictures;
    m_control->setAttribute(Qt::WA_OpaquePaintEvent, true);
}

} // namespace kiv
