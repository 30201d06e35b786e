#pragma once

#include <QString>

namespace kiv {

// What automatic mode shows. The window implements it; every call arrives on
// the main thread.
class AutomaticModeView
{
public:
    virtual ~AutomaticModeView() = default;
    // The seconds are not automatic mode's to show: the window's clock
    // ticks by itself, whatever the mode does.
    virtual void showNextTime(const QString &hhmm) = 0; // lbl_NextTime
    virtual void refreshStatusBar() = 0;                // Systembar1
    virtual void appendLog(const QString &line) = 0;    // hist_mm
    virtual void clearLog() = 0;
    // A line of the day's journal read back for the Log page (at the start
    // and at each start of automatic mode): shown again like any other, but a
    // log that keeps what it told must not tell it as a new event.
    virtual void appendReadBack(const QString &line) { appendLog(line); }
    virtual void setToggle(bool down, const QString &caption) = 0; // Auto_spB_Start
    virtual void setRenumberEnabled(bool enabled) = 0;             // msg1_mnu_Renum
    // A failure the operator must see without a modal box: the worker goes on
    // (or has ended) and the message stays until the operator dismisses it.
    virtual void showError(const QString &line) = 0;

    // Failures that a later event answers: the controller that does not
    // confirm the zones until it confirms again, a failed announcement until
    // one goes out whole. The panel keeps the latest and clears it when its
    // answer comes, so it never tells of a past that is over.
    enum class Problem { Controller, Announcement, Journal };
    virtual void showProblem(Problem problem, const QString &line) = 0;
    virtual void clearProblem(Problem problem) = 0;
};

} // namespace kiv
