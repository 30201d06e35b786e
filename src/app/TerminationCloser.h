#pragma once

#include <functional>

// What a termination signal does: close the window as the operator would and,
// once it has closed (everything saved), end the event loops.
//
// The close can show an error box (the settings file cannot be written), which
// runs an event loop of its own, where a second signal arrives. That signal is
// the same request again, not a new one: it must not end the process past the
// failed save. It is remembered, and when the first close comes back refused it
// is tried once more.
class TerminationCloser
{
public:
    TerminationCloser(std::function<bool()> close, std::function<void()> quit);

    void request();

private:
    std::function<bool()> m_close;
    std::function<void()> m_quit;
    bool m_closing = false;
    bool m_requestedAgain = false;
};
