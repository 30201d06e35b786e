#include "app/OperatorPlayback.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>

#include <exception>
#include <thread>

namespace kiv {

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

OperatorPlayback::OperatorPlayback(QAbstractButton *stopButton, std::function<void()> stop,
                                   QObject *parent)
    : QObject(parent), m_stopButton(stopButton), m_stop(std::move(stop))
{
    if (m_stopButton) {
        m_stopButton->setEnabled(false);
        connect(m_stopButton, &QAbstractButton::clicked, this, &OperatorPlayback::requestStop);
    }
}

void OperatorPlayback::requestStop()
{
    if (m_playing && m_stop)
        m_stop();
}

bool OperatorPlayback::isStopButton(QObject *object) const
{
    for (QObject *o = object; o; o = o->parent())
        if (o == m_stopButton)
            return true;
    return false;
}

bool OperatorPlayback::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_playing || !isUserInput(event->type()))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        requestStop();
        return true;
    }
    if (isStopButton(watched) && event->type() != QEvent::KeyPress &&
        event->type() != QEvent::KeyRelease)
        return false;
    return true; // dropped, not kept for later
}

void OperatorPlayback::run(const std::function<void()> &play)
{
    if (m_playing)
        return; // one operator's playback at a time; the filter drops the rest anyway
    m_playing = true;
    if (m_stopButton)
        m_stopButton->setEnabled(true);
    qApp->installEventFilter(this);
    emit playingChanged(true);

    std::exception_ptr error;
    QEventLoop loop;
    std::thread player([&] {
        try {
            play();
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // User input is served here, so the filter sees Esc and the button; it
    // drops everything else.
    loop.exec();
    player.join();

    qApp->removeEventFilter(this);
    if (m_stopButton)
        m_stopButton->setEnabled(false);
    m_playing = false;
    emit playingChanged(false);
    if (error)
        std::rethrow_exception(error);
}

} // namespace kiv
