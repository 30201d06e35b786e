#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;

namespace kiv {

// The operator's playback ("Play Sound File", "Play Sound Files (M)"): the
// sound plays on a thread of its own while the window keeps painting, and
// until it ends the window takes exactly two commands, Esc and the stop
// button, both of which end it at once. Every other click and key is dropped
// rather than held back: a click made during a 30 s file must not act 30 s
// later.
class OperatorPlayback : public QObject
{
    Q_OBJECT
public:
    // stop: ends the playback from the main thread (the player's own stop,
    // safe from any thread). The button is enabled while a playback runs.
    OperatorPlayback(QAbstractButton *stopButton, std::function<void()> stop,
                     QObject *parent = nullptr);

    // Runs play on a helper thread and returns when it has finished; an error
    // it raised is raised again here, on the caller's thread.
    void run(const std::function<void()> &play);
    bool isPlaying() const { return m_playing; }
    // Ends the playback in progress (what Esc and the button do).
    void requestStop();

signals:
    void playingChanged(bool playing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isStopButton(QObject *object) const;

    QPointer<QAbstractButton> m_stopButton;
    std::function<void()> m_stop;
    bool m_playing = false;
};

} // namespace kiv
