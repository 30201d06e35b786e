#pragma once

#include "automatic/AutomaticModeView.h"

#include <QSet>
#include <QString>

#include <functional>

namespace kiv {

// What the headless service tells, one line per event on standard error with
// the priority prefix systemd's journal reads ("<3>" an error, "<4>" a
// warning, "<5>" a notice, "<6>" information). The window's clock, next
// time, toggle and status bar have no line of their own: the events behind
// them are told where they happen.
class ServiceLog : public AutomaticModeView
{
public:
    enum Priority { Error = 3, Warning = 4, Notice = 5, Info = 6, Debug = 7 };
    using Sink = std::function<void(const QString &line)>;

    // Lines go to standard error unless a sink is given (tests give theirs).
    explicit ServiceLog(Sink sink = {});

    void write(Priority priority, const QString &text);
    // Lines before this (the core's own start) are not told. The day's
    // earlier lines, which the core reads back for the window's Log page, are
    // in the journal already and never told; a line told once is not told
    // again.
    void beginRun() { m_running = true; }
    // Qt's warnings and errors go through the same lines, with their priority.
    static void installAsQtMessageHandler(ServiceLog &log);

    void showNextTime(const QString &) override {}
    void refreshStatusBar() override {}
    void appendLog(const QString &line) override;
    void appendReadBack(const QString &line) override;
    void clearLog() override {}
    void setToggle(bool, const QString &) override {}
    void setRenumberEnabled(bool) override {}
    void showError(const QString &line) override;
    void showProblem(Problem problem, const QString &line) override;
    void clearProblem(Problem problem) override;

private:
    // False when the line was told already.
    bool remember(const QString &line);

    Sink m_sink;
    bool m_running = false;
    QSet<QString> m_told; // bounded by KeptLines
    static constexpr int KeptLines = 20000;
    // Which problems are told and not yet answered: a clear is told only then.
    unsigned m_open = 0; // one bit per Problem
};

} // namespace kiv
