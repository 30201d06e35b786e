/*
 * Checks TerminationCloser, which is built from a close step that returns whether the close
 * succeeded and a quit step that runs after success. Requests made while a close is still running
 * must count as one retry after it returns. A successful close quits only once. A request after a
 * refused close tries again.
 */
#include "app/TerminationCloser.h"

#include <QStringList>

#include <vector>

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *name;
    std::vector<bool> results;
    std::vector<int> signalsDuring;
    QStringList events;
};

} // namespace

TEST(TerminationCloser, ASecondSignalDuringTheCloseIsTheSameRequestAgain)
{
    const std::vector<Case> cases{
        {"close succeeds", {true}, {0}, {"close 1", "quit"}},
        {"close refused, nothing more", {false}, {0}, {"close 1"}},
        {"second signal while the first close's box is open, then success",
         {false, true},
         {1, 0},
         {"close 1", "close 2", "quit"}},
        {"second signal during a close that succeeds ends nothing twice",
         {true},
         {1},
         {"close 1", "quit"}},
        {"three signals during one refused close are one more try",
         {false, false},
         {3, 0},
         {"close 1", "close 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList events;
        size_t attempt = 0;
        // The close step calls request on the closer from inside itself, so it needs the closer's
        // address, which exists only after construction; it is set before the first request.
        TerminationCloser *self = nullptr;
        TerminationCloser closer(
            [&] {
                // attempt indexes results and signalsDuring through at, so a close beyond the
                // expected count throws and fails the case.
                const size_t n = attempt++;
                events << QStringLiteral("close %1").arg(n + 1);
                for (int i = 0; i < c.signalsDuring.at(n); ++i)
                    self->request(); // from the box's event loop
                return c.results.at(n);
            },
            [&] { events << QStringLiteral("quit"); });
        self = &closer;
        closer.request();
        EXPECT_EQ(events, c.events);
    }
}

TEST(TerminationCloser, ALaterSignalAfterARefusedCloseTriesAgain)
{
    QStringList events;
    bool writable = false;
    TerminationCloser closer(
        [&] {
            events << "close";
            return writable;
        },
        [&] { events << "quit"; });
    closer.request();
    // A refused close leaves no pending request, so only this second call makes the next attempt.
    writable = true; // the operator freed the disk
    closer.request();
    EXPECT_EQ(events, (QStringList{"close", "close", "quit"}));
}
