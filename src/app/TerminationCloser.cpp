/*
 * Runs the close callback for a termination request and calls quit only once a close succeeds.
 * Repeated requests during a close are folded into one retry.
 */
#include "app/TerminationCloser.h"

#include <utility>

TerminationCloser::TerminationCloser(std::function<bool()> close, std::function<void()> quit)
    : m_close(std::move(close)), m_quit(std::move(quit))
{
}

void TerminationCloser::request()
{
    if (m_closing) {
        m_requestedAgain = true;
        return;
    }
    m_closing = true;
    bool closed = false;
    // The close is retried only when it was refused and another request arrived meanwhile.
    do {
        m_requestedAgain = false;
        closed = m_close();
    } while (!closed && m_requestedAgain);
    m_requestedAgain = false;
    m_closing = false;
    if (closed)
        m_quit();
}
