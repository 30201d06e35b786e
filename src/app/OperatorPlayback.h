#pragma once

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class QAbstractButton;

namespace kiv {

// The operator's playback ("Play Sound File", "Play Sound Files (M)"): the
// sound plays on a thread of its own and the window's loop goes on as ever,
// so it keeps painting; until the sound ends the window takes exactly two
// commands, Esc and the stop button, both of which end it at once. Every
// other click and key is dropped rather than held back: a click made during
// a 30 s file must not act 30 s later. Nothing here waits on the window's
// thread: the end arrives as a call, like any other event.
class OperatorPlayback : public QObject
{
    Q_OBJECT
public:
    // The error play raised, or none.
    using Finished = std::function<void(std::exception_ptr error)>;

    // stop: ends the playback from the main thread (the player's own stop,
    // safe from any thread). The button is enabled while a playback runs.
    OperatorPlayback(QAbstractButton *stopButton, std::function<void()> stop,
                     QObject *parent = nullptr);
    ~OperatorPlayback() override;

    // Starts play on a helper thread and returns at once; finished is called
    // on this object's thread once it has ended. False, and nothing started,
    // while another playback runs (the input filter drops such a command
    // anyway).
    bool start(std::function<void()> play, Finished finished = {});
    bool isPlaying() const { return m_playing; }
    // Ends the playback in progress (what Esc and the button do).
    void requestStop();
    // Ends the playback in progress and returns once its thread has ended,
    // telling finished first: the close, which must not leave a sound playing
    // into a program that goes. Asks again while the thread runs, since a
    // playback still queued behind an automatic announcement starts after
    // the first request.
    void stopAndWait();

signals:
    void playingChanged(bool playing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isStopButton(QObject *object) const;
    // Back on this object's thread once the helper has ended.
    void finish();

    QPointer<QAbstractButton> m_stopButton;
    std::function<void()> m_stop;
    bool m_playing = false;
    Finished m_finished;
    std::thread m_player;
    std::exception_ptr m_error;
    // The helper's end, for stopAndWait.
    std::mutex m_mutex;
    std::condition_variable m_endedChanged;
    bool m_ended = false;
};

} // namespace kiv
