#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace kiv {

// kiv-play started with arguments, and the two channels to it: its standard
// input (closed to ask it to stop) and its standard output. Whatever way the
// call that made it ends, the process has ended and been reaped when this
// goes: one still running then is killed.
class PlayerChild
{
public:
    // Throws Error naming program when it cannot be started.
    PlayerChild(const QString &program, const QStringList &arguments);
    ~PlayerChild();

    PlayerChild(const PlayerChild &) = delete;
    PlayerChild &operator=(const PlayerChild &) = delete;

    int output() const { return m_output; }

    // Writes all of data to the child's standard input; false when the
    // child no longer reads it (it has ended).
    bool send(const QByteArray &data);

    // The child stops its list when its standard input ends.
    void askToStop();

    // The wait status once the child has ended.
    int waitForEnd();
    // Ends the child now, whatever it is doing, and reaps it.
    void end();

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};

} // namespace kiv
