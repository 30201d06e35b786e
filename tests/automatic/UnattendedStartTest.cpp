/*
 * Checks UnattendedStart::run, which takes whether to open the port and whether to start, plus a
 * Steps bundle of callbacks, and returns an Outcome. A Desk fake supplies those callbacks and
 * records each action taken and each report line received, so every case compares outcome, actions
 * and reports together. The last test swaps the error-box handler to show that a box raised while
 * the port opens becomes a report line, and that the handler found beforehand serves boxes again
 * once the run is over.
 */
#include "automatic/UnattendedStart.h"
#include "QtPrinters.h"
#include "base/ErrorBox.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace kiv;

namespace {

// A port and a Start toggle that write down what was done to them.
struct Desk
{
    bool listed = true;
    bool opens = true;
    bool open = false;
    QString boxDuringOpen; // what the port's opening shows in a box, if anything
    QStringList done;
    QStringList reports;

    // The callbacks go in the order Steps takes them: whether the port is listed, opening it,
    // whether it is open, starting, and taking a report line. Each captures this, so the Desk must
    // outlive the run call.
    UnattendedStart::Steps steps()
    {
        return {[this] { return listed; },
                [this] {
                    done << QStringLiteral("open");
                    // Only a non-empty boxDuringOpen raises a box, so the table cases, which leave
                    // it empty, never reach the error-box handler.
                    if (!boxDuringOpen.isEmpty())
                        App_ErrorBox(boxDuringOpen);
                    // open takes the value of opens only after the attempt, so a Desk with opens
                    // false models a port that stays closed after being asked to open.
                    open = opens;
                },
                [this] { return open; }, [this] { done << QStringLiteral("start"); },
                [this](const QString &line) { reports << line; }};
    }
};

struct Case
{
    const char *name;
    bool openPort;
    bool start;
    bool listed;
    bool opens;
    UnattendedStart::Outcome outcome;
    QStringList done;
    QStringList reports;
};

TEST(UnattendedStart, OpensThePortThenStartsOnlyOnAnOpenPort)
{
    using O = UnattendedStart::Outcome;
    const QString notStarted = UnattendedStart::NotStartedText();
    const QString notListed = UnattendedStart::NotListedText();
    // In "port not on this computer", listed is false, so the open step is never called (done
    // stays empty) and two reports arrive, the not-listed text before the not-started one. A
    // failed open reports only the not-started text when a start was asked, and gives
    // PortNotOpened with no report when it was not.
    const Case cases[] = {
        {"nothing asked", false, false, true, true, O::NothingAsked, {}, {}},
        {"port only", true, false, true, true, O::PortOpened, {"open"}, {}},
        {"port and start", true, true, true, true, O::Started, {"open", "start"}, {}},
        // The port's own path says why it failed; the start says why it did not run.
        {"port will not open",
         true,
         true,
         true,
         false,
         O::NotStartedNoPort,
         {"open"},
         {notStarted}},
        {"port will not open, no start asked",
         true,
         false,
         true,
         false,
         O::PortNotOpened,
         {"open"},
         {}},
        {"port not on this computer",
         true,
         true,
         false,
         true,
         O::NotStartedNoPort,
         {},
         {notListed, notStarted}},
        {"start without the port", false, true, true, true, O::NotStartedNoPort, {}, {notStarted}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Desk per case keeps done and reports from carrying over between cases.
        Desk desk;
        desk.listed = c.listed;
        desk.opens = c.opens;
        EXPECT_EQ(UnattendedStart::run(c.openPort, c.start, desk.steps()), c.outcome);
        EXPECT_EQ(desk.done, c.done);
        EXPECT_EQ(desk.reports, c.reports);
    }
}

TEST(UnattendedStart, APortAlreadyOpenIsNotToggledAgain)
{
    Desk desk;
    desk.open = true;
    EXPECT_EQ(UnattendedStart::run(true, true, desk.steps()), UnattendedStart::Outcome::Started);
    // Only "start" was done: run checks the open state first and skips the open step for a port
    // that is already open.
    EXPECT_EQ(desk.done, QStringList{"start"});
}

// Nobody may be at the desk: a box the opening would show is reported instead,
// and the boxes are the operator's again afterwards.
TEST(UnattendedStart, ABoxDuringTheOpeningIsReportedAndTheStartGoesOn)
{
    QStringList boxes;
    // The previous handler is put back at the end, so later tests see the handler they expect;
    // EXPECT failures do not return early, so that restore always runs.
    const MessageHandler previous = SetErrorBoxHandler([&](const QString &t) { boxes << t; });
    Desk desk;
    desk.boxDuringOpen = QStringLiteral("Atur Baud rate ke : 38400");
    EXPECT_EQ(UnattendedStart::run(true, true, desk.steps()), UnattendedStart::Outcome::Started);
    EXPECT_EQ(desk.done, (QStringList{"open", "start"}));
    EXPECT_EQ(desk.reports,
              QStringList{QStringLiteral("Mulai tanpa operator: Atur Baud rate ke : 38400")});
    // Nothing reached the handler installed here: the box raised during the opening went to the
    // report line instead.
    EXPECT_TRUE(boxes.isEmpty());
    // A box raised after run returns reaches the handler installed above again, so run gives back
    // whatever handler it found.
    App_ErrorBox(QStringLiteral("later"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("later")});
    SetErrorBoxHandler(previous);
}

} // namespace
