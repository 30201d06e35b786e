#pragma once

#include <QString>

#include <functional>

namespace kiv {

// What the program does by itself after its first activation when the exam
// office asked for an unattended start ("[Auto] OpenPort", "[Auto] Start"):
// open the relay port, then start automatic mode, each through the same path
// as the operator's own toggle.
//
// Automatic mode is started only on an open port: without it no zone can be
// switched, and a mode that says "Stop" while every room stays silent would
// hide the fault from the one person who can mend it. What did not happen is
// said once, on the Log page and in the status bar, since nobody may be at
// the desk to click a message box away.
class UnattendedStart
{
public:
    struct Steps
    {
        // Whether the port the settings name is among those the port list offers.
        std::function<bool()> portListed;
        // The operator's port toggle, switched on.
        std::function<void()> openPort;
        std::function<bool()> linkOpen;
        // The Start toggle, switched on.
        std::function<void()> startAutomatic;
        // One line for the Log page and the status bar.
        std::function<void(const QString &)> report;
    };

    enum class Outcome {
        NothingAsked,
        PortOpened,       // OpenPort only
        Started,          // automatic mode runs on the open port
        PortNotOpened,    // OpenPort only, and the port stayed closed
        NotStartedNoPort, // Start asked, the port is not open
    };

    static Outcome run(bool openPort, bool start, const Steps &steps);

    static QString NotListedText();
    static QString NotStartedText();
};

} // namespace kiv
