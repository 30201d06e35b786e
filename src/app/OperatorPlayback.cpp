/*
 * Runs one operator sound request at a time through the announcer, while an application-wide event
 * filter drops the operator's input. start sets the playing flag, enables the stop button,
 * installs the filter and submits the work under a new turn number; finish undoes those steps and
 * calls the stored callback once. Esc and the stop button call requestStop, which cancels only
 * operator requests. endForClose finishes at once and moves the turn on, so the announcer's later
 * answer is ignored.
 */
#include "app/OperatorPlayback.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>

#include <utility>

namespace kiv {

namespace {

// These are the events that count as the operator's input; paint, timer and posted-call events are
// not listed, so they pass while a sound plays.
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

OperatorPlayback::OperatorPlayback(QAbstractButton *stopButton, Announcer &announcer,
                                   QObject *parent)
    : QObject(parent), m_stopButton(stopButton), m_announcer(announcer)
{
    // The button stays disabled until a playback starts.
    if (m_stopButton) {
        m_stopButton->setEnabled(false);
        connect(m_stopButton, &QAbstractButton::clicked, this, &OperatorPlayback::requestStop);
    }
}

void OperatorPlayback::requestStop()
{
    // Only the operator's requests: an automatic step that plays goes on.
    if (m_playing)
        m_announcer.cancel(Announcer::Origin::Operator);
}

bool OperatorPlayback::isStopButton(QObject *object) const
{
    // The search walks up through the parents, so an event on a child of the button counts as an
    // event on the button.
    for (QObject *o = object; o; o = o->parent())
        if (o == m_stopButton)
            return true;
    return false;
}

bool OperatorPlayback::eventFilter(QObject *watched, QEvent *event)
{
    // When nothing plays, or the event is not input, the filter does not interfere.
    if (!m_playing || !isUserInput(event->type()))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        requestStop();
        return true;
    }
    // Mouse events on the stop button pass so its click arrives; keys on it are dropped, so only
    // Esc, handled above, stops from the keyboard.
    if (isStopButton(watched) && event->type() != QEvent::KeyPress &&
        event->type() != QEvent::KeyRelease)
        return false;
    return true; // dropped, not kept for later
}

OperatorPlayback::~OperatorPlayback()
{
    // Destroying the object during a playback still removes the filter and calls the finished
    // callback.
    endForClose();
}

bool OperatorPlayback::start(Announcer::Work work, Finished finished)
{
    if (m_playing)
        return false;
    m_playing = true;
    m_finished = std::move(finished);
    if (m_stopButton)
        m_stopButton->setEnabled(true);
    qApp->installEventFilter(this);
    emit playingChanged(true);
    // The turn is taken before submit; the callback compares it, so an answer for a playback that
    // the close abandoned is ignored.
    const quint64 turn = ++m_turn;
    m_announcer.submit(
        Announcer::Origin::Operator, std::move(work),
        [this, turn](const AnnouncementResult &result) {
            if (turn == m_turn && m_playing)
                finish(result);
        },
        this);
    return true;
}

void OperatorPlayback::finish(const AnnouncementResult &result)
{
    qApp->removeEventFilter(this);
    if (m_stopButton)
        m_stopButton->setEnabled(false);
    m_playing = false;
    emit playingChanged(false);
    // The callback is cleared before it runs, so it runs once, and a callback that starts a new
    // playback stores its own callback without being overwritten.
    if (Finished finished = std::exchange(m_finished, {}))
        finished(result);
}

void OperatorPlayback::endForClose()
{
    if (!m_playing)
        return;
    requestStop();
    // The turn moves on before finish, so the announcer's eventual answer fails the turn check.
    ++m_turn;
    AnnouncementResult closed;
    closed.outcome = AnnouncementResult::Outcome::Cancelled;
    finish(closed);
}

} // namespace kiv
