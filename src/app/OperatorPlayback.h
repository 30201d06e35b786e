#pragma once

#include <QObject>
#include <QPointer>

#include "announce/Announcer.h"

#include <functional>

class QAbstractButton;

namespace kiv {

// The operator's playback ("Play Sound File", "Play Sound Files (M)"): the
// sound is a request of the announcer, which plays it on its own thread in
// its turn, and the window's loop goes on as ever, so it keeps painting;
// until the sound ends the window takes exactly two commands, Esc and the
// stop button, both of which end it at once. Every other click and key is
// dropped rather than held back: a click made during a 30 s file must not
// act 30 s later. Nothing here waits on the window's thread: the end arrives
// as a posted call, like any other event.
class OperatorPlayback : public QObject
{
    Q_OBJECT
public:
    // How the request ended: done, cancelled (Esc, the stop button, the
    // close) or failed with the error it raised.
    using Finished = std::function<void(const AnnouncementResult &result)>;

    // The button is enabled while a playback runs.
    OperatorPlayback(QAbstractButton *stopButton, Announcer &announcer, QObject *parent = nullptr);
    ~OperatorPlayback() override;

    // Asks the announcer to play and returns at once; finished is called on
    // this object's thread once the request has ended. False, and nothing
    // asked, while another playback runs (the input filter drops such a
    // command anyway).
    bool start(Announcer::Work work, Finished finished = {});
    bool isPlaying() const { return m_playing; }
    // Ends the playback in progress (what Esc and the button do); its end
    // comes back as usual.
    void requestStop();
    // The close: ends the playback in progress and tells finished at once,
    // without waiting for the announcer (whose own close drains it); what the
    // request answers later is ignored.
    void endForClose();

signals:
    void playingChanged(bool playing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isStopButton(QObject *object) const;
    // Back on this object's thread once the request has ended.
    void finish(const AnnouncementResult &result);

    QPointer<QAbstractButton> m_stopButton;
    Announcer &m_announcer;
    bool m_playing = false;
    Finished m_finished;
    // Tells this playback's answer from that of one the close abandoned.
    quint64 m_turn = 0;
};

} // namespace kiv
