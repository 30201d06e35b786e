#include "app/OperatorPlayback.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>

#include <chrono>
#include <utility>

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

OperatorPlayback::~OperatorPlayback()
{
    stopAndWait();
}

bool OperatorPlayback::start(std::function<void()> play, Finished finished)
{
    if (m_playing)
        return false;
    m_playing = true;
    m_finished = std::move(finished);
    m_error = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = false;
    }
    if (m_stopButton)
        m_stopButton->setEnabled(true);
    qApp->installEventFilter(this);
    emit playingChanged(true);

    m_player = std::thread([this, play = std::move(play)] {
        try {
            play();
        } catch (...) {
            m_error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ended = true;
        }
        m_endedChanged.notify_all();
        QMetaObject::invokeMethod(this, &OperatorPlayback::finish, Qt::QueuedConnection);
    });
    return true;
}

void OperatorPlayback::finish()
{
    if (!m_playing)
        return; // stopAndWait has finished it already
    if (m_player.joinable())
        m_player.join();
    qApp->removeEventFilter(this);
    if (m_stopButton)
        m_stopButton->setEnabled(false);
    m_playing = false;
    emit playingChanged(false);
    if (Finished finished = std::exchange(m_finished, {}))
        finished(std::exchange(m_error, nullptr));
}

void OperatorPlayback::stopAndWait()
{
    if (!m_playing)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_ended) {
        lock.unlock();
        requestStop();
        lock.lock();
        m_endedChanged.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_ended; });
    }
    lock.unlock();
    finish();
}

} // namespace kiv
