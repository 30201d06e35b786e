/*
 * Drives a RelayLink over a pseudo-terminal that the kiv-relay-sim process creates, and checks two
 * records: what the simulator logs as received, and what the link reports back. Each test starts
 * its own RelaySimProcess and builds a closed link on its linkPath with linkTo. It usually
 * attaches an Observed before open(), then polls zone state with QTest::qWaitFor so the
 * simulator's reply can arrive and be parsed. The PortPagePty fixture puts a PortManager over the
 * same link, with error boxes captured into a list and the program folder set to a temporary
 * directory.
 */
#include "RelaySimProcess.h"

#include "base/Error.h"
#include "base/ErrorBox.h"
#include "base/Formats.h"
#include "base/ProgramPaths.h"
#include "zones/DeviceCatalog.h"
#include "zones/PortManager.h"
#include "zones/RelayLink.h"
#include "zones/SerialBytePort.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace kiv;
using kiv::test::RelaySimProcess;

namespace {

// Every wait in these tests uses the simulator's own timeout, so both sides give a slow machine
// the same allowance.
constexpr int WaitMs = RelaySimProcess::WaitMs;

// Returns the link configured but still closed; the tests connect observers first and open
// afterwards, so the first reply's signals are recorded.
std::unique_ptr<RelayLink> linkTo(const QString &device)
{
    auto link = std::make_unique<RelayLink>(std::make_unique<SerialBytePort>());
    link->setDevice(device);
    link->setBaudRate(RelayLink::ControllerBaudRate);
    return link;
}

// What the program's side saw: raw chunks joined, parsed lines, wheels.
struct Observed
{
    // The lambdas capture this, so an Observed must not be copied or moved once built: its
    // connections stay bound to the original object.
    explicit Observed(RelayLink &link)
    {
        QObject::connect(&link, &RelayLink::terminalReceived,
                         [this](const QByteArray &chunk) { raw += chunk; });
        QObject::connect(&link, &RelayLink::terminalLine,
                         [this](const QString &line) { lines << line; });
        // Zones are 1-based, so Com_ShowZone(3, true) writes index 2 and turns "........" into
        // "..G.....".
        QObject::connect(&link, &RelayLink::Com_ShowZone,
                         [this](int zone, bool on) { wheels[zone - 1] = on ? 'G' : 'W'; });
    }
    QByteArray raw;
    QStringList lines;
    // One character per zone: '.' until the link reports that zone, 'G' when reported on, 'W' when
    // reported off.
    QByteArray wheels = QByteArray(8, '.');
};

// Serves events while polling, so the status line the simulator writes back can be read and
// parsed; gives false after WaitMs.
bool waitForZoneState(const RelayLink &link, const QString &state)
{
    return QTest::qWaitFor([&] { return link.zoneState().text() == state; }, WaitMs);
}

TEST(RelayLinkPty, ZoneCodeOutStatusLineIn)
{
    RelaySimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    auto link = linkTo(sim.linkPath());
    Observed seen(*link);
    link->open();
    ASSERT_TRUE(link->isOpen());

    // Port 1 with code 3: the simulator should log byte 3 received and answer with a status line
    // that has 3 in the third place.
    link->Com_SendTag(1, 3);
    ASSERT_TRUE(waitForZoneState(*link, QStringLiteral("[--3-----]"))) << sim.log().toStdString();
    EXPECT_EQ(sim.receivedBytes(), QList<int>{3});
    EXPECT_EQ(seen.raw, QByteArray("[--3-----]\r\n"));
    EXPECT_EQ(seen.lines, QStringList{QStringLiteral("[--3-----]")});
    // A single status line reports all eight zones, so every other zone turns 'W' at once and none
    // stays '.'.
    EXPECT_EQ(seen.wheels, QByteArray("WWGWWWWW"));

    link->Com_SendTag(1, 5);
    ASSERT_TRUE(waitForZoneState(*link, QStringLiteral("[--3-5---]")));
    // AllOffCode clears every zone; the simulator logs it as byte 17, and the next line is all
    // dashes.
    link->Com_SendTag(1, RelayLink::AllOffCode);
    ASSERT_TRUE(waitForZoneState(*link, QStringLiteral("[--------]")));
    EXPECT_EQ(seen.wheels, QByteArray("WWWWWWWW"));
    EXPECT_EQ(sim.receivedBytes(), (QList<int>{3, 5, 17}));

    // Other ports and a closed link send nothing.
    link->Com_SendTag(2, 4);
    link->close();
    link->Com_SendTag(1, 6);
    EXPECT_EQ(link->zoneState().text(), QString()); // a closed link reports nothing
    EXPECT_TRUE(sim.terminate());
    // terminate() has read the rest of the output, so this shows that neither the port-2 code nor
    // the code sent after close reached the simulator.
    EXPECT_EQ(sim.receivedBytes(), (QList<int>{3, 5, 17}));
}

TEST(RelayLinkPty, TheWorkerSendsWhileTheMainThreadIsBlocked)
{
    // A silent simulator sends no status lines, so only the received bytes are checked here.
    RelaySimProcess sim({QStringLiteral("--silent")});
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    auto link = linkTo(sim.linkPath());
    link->open();

    // Two senders, the main thread parked in join(): each byte must leave
    // whole and each sender's bytes in its own order.
    const int rounds = 50;
    // This thread sends zone codes 1 to 8 in turn, 50 times; the other thread sends AllOffCode the
    // same 400 times.
    std::thread zones([&] {
        for (int i = 0; i < rounds * 8; ++i)
            link->Com_SendTag(1, 1 + i % 8);
    });
    std::thread allOff([&] {
        for (int i = 0; i < rounds * 8; ++i)
            link->Com_SendTag(1, RelayLink::AllOffCode);
    });
    zones.join();
    allOff.join();

    // 50 rounds × 16 gives 800 bytes: 400 zone codes and 400 AllOffCode bytes, interleaved in any
    // order.
    ASSERT_TRUE(sim.waitForReceivedCount(rounds * 16)) << sim.receivedBytes().size();
    const QList<int> bytes = sim.receivedBytes();
    ASSERT_EQ(bytes.size(), rounds * 16);
    int next = 0;
    // With every AllOffCode skipped, the zone sender's stream must read 1..8 repeated. For
    // example, 1,17,2,17,17,3 passes, while 1,3 fails with 3 where 2 was due.
    for (const int b : bytes) {
        if (b == RelayLink::AllOffCode)
            continue;
        ASSERT_EQ(b, 1 + next % 8) << "zone byte " << next;
        ++next;
    }
    // All 400 zone codes arrived, so none was lost, split or merged with a byte from the other
    // thread.
    EXPECT_EQ(next, rounds * 8);
}

TEST(RelayLinkPty, ASilentControllerLeavesTheZoneStateAlone)
{
    RelaySimProcess sim({QStringLiteral("--silent")});
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    auto link = linkTo(sim.linkPath());
    Observed seen(*link);
    link->open();

    link->Com_SendTag(1, 3);
    // The simulator logs its decision where it would otherwise have answered.
    ASSERT_TRUE(sim.waitForLog(QStringLiteral("SILENT no reply to 3"))) << sim.log().toStdString();
    // Delivers anything the link has already queued, so the checks below see the link's final
    // state.
    QCoreApplication::processEvents();
    EXPECT_EQ(link->zoneState().text(), QString());
    EXPECT_EQ(seen.raw, QByteArray());
    // The simulator logged no transmitted line at all, so the empty state is not a reply that is
    // merely late.
    EXPECT_FALSE(sim.log().contains(QStringLiteral(" TX ")));
}

TEST(RelayLinkPty, AStuckZoneIsReportedOff)
{
    // Zone 3 is held stuck, so the controller reports it off even when it is asked for, and the
    // first reply is all dashes.
    RelaySimProcess sim({QStringLiteral("--stuck"), QStringLiteral("3"), QStringLiteral("--delay"),
                         QStringLiteral("50")});
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    auto link = linkTo(sim.linkPath());
    Observed seen(*link);
    link->open();

    link->Com_SendTag(1, 3);
    ASSERT_TRUE(waitForZoneState(*link, QStringLiteral("[--------]"))) << sim.log().toStdString();
    link->Com_SendTag(1, 5);
    ASSERT_TRUE(waitForZoneState(*link, QStringLiteral("[----5---]")));
    link->Com_SendTag(1, 3);
    // The third send asks for zone 3 again and gets the same line as the second, so lines are
    // counted: the state text alone would not change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.lines.size() == 3; }, WaitMs));
    EXPECT_EQ(seen.lines, (QStringList{QStringLiteral("[--------]"), QStringLiteral("[----5---]"),
                                       QStringLiteral("[----5---]")}));
    // Zone 3 was reported off every time and zone 5 on, so only index 4 is 'G'.
    EXPECT_EQ(seen.wheels, QByteArray("WWWWGWWW"));
}

TEST(RelayLinkPty, TheDeviceDisappearingClosesTheLink)
{
    RelaySimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    auto link = linkTo(sim.linkPath());
    link->open();
    link->Com_SendTag(1, 2);
    ASSERT_TRUE(waitForZoneState(*link, QStringLiteral("[-2------]")));

    // The spy is attached before the simulator is stopped, so it records the activeChanged
    // emission whenever that emission comes.
    QSignalSpy active(link.get(), &RelayLink::activeChanged);
    ASSERT_TRUE(sim.terminate()) << sim.log().toStdString();
    EXPECT_FALSE(QFileInfo::exists(sim.linkPath()));
    // QFileInfo::exists is false for a dangling symlink too, so this second check is what shows
    // the link file itself is gone.
    EXPECT_FALSE(QFileInfo(sim.linkPath()).isSymLink());

    // The signal may already have been recorded (count > 0) or may come later within WaitMs;
    // either way passes.
    ASSERT_TRUE(active.count() > 0 || active.wait(WaitMs));
    // The last emission carries false: the link ended inactive.
    EXPECT_FALSE(active.last().at(0).toBool());
    EXPECT_FALSE(link->isOpen());
    link->Com_SendTag(1, 3);                        // nothing to send to, and no crash
    EXPECT_EQ(link->zoneState().text(), QString()); // the controller's word died with it
    // Reopening with the device gone throws Error and leaves the link closed.
    EXPECT_THROW(link->open(), Error);
    EXPECT_FALSE(link->isOpen());
}

TEST(RelayLinkPty, PartOfALineWaitsAcrossAReopen)
{
    RelaySimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    auto link = linkTo(sim.linkPath());
    Observed seen(*link);
    link->open();
    link->Com_SendTag(1, 1);
    ASSERT_TRUE(waitForZoneState(*link, QStringLiteral("[1-------]")));
    link->close();
    link->open();
    link->Com_SendTag(1, 8);
    // Zone 1 is still on after the reopen because the simulator keeps its zones between
    // connections.
    ASSERT_TRUE(waitForZoneState(*link, QStringLiteral("[1------8]")));
    // Exactly two lines, one per reply: the reopen in between neither split a line nor repeated
    // one.
    EXPECT_EQ(seen.lines.size(), 2);
}

class PortPagePty : public ::testing::Test
{
protected:
    PortPagePty()
    {
        // Error boxes go into boxes instead of being shown, and the program folder and ini name
        // point into the temporary directory, so the page's settings stay inside it.
        previous = SetErrorBoxHandler([this](const QString &text) { boxes << text; });
        SetAppDir(dir.path() + QLatin1Char('/'));
        SetIniName(QStringLiteral("Kiv.ini"));
        App_SetFormats();
    }
    // Puts back the handler saved in the constructor, so later tests show boxes as before.
    ~PortPagePty() override { SetErrorBoxHandler(previous); }

    QTemporaryDir dir;
    MessageHandler previous;
    // Texts given to the error box handler; the port-page tests expect it to stay empty, because
    // problems go through linkProblem instead.
    QStringList boxes;
    // The system's real device list, in which the simulator's link has to be found.
    SystemDeviceCatalog catalog;
};

TEST_F(PortPagePty, TheSimulatorIsOfferedOpenedAndDescribed)
{
    RelaySimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    auto link = linkTo(sim.linkPath());
    PortManager page(*link, catalog);
    ASSERT_TRUE(page.devices().contains(sim.linkPath()));
    // The link's own device is not only listed but also the selected entry.
    ASSERT_EQ(page.selectedIndex(), page.devices().indexOf(sim.linkPath()));

    page.setLinkOn(true);
    EXPECT_TRUE(link->isOpen());
    EXPECT_TRUE(page.commandsEnabled());
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_FALSE(page.properties()->rows().isEmpty());
    EXPECT_EQ(page.properties()->rows().first().property, QStringLiteral("DOS"));
    // The first row describes the opened port: its path and the baud rate linkTo set, shown as
    // 38400.
    EXPECT_EQ(page.properties()->rows().first().value,
              sim.linkPath() + QStringLiteral("    Baud : 38400"));

    link->Com_SendTag(1, 7);
    ASSERT_TRUE(waitForZoneState(*link, QStringLiteral("[------7-]")));
}

TEST_F(PortPagePty, APortHeldByAnotherProgramReturnsToOffAndSaysWhy)
{
    RelaySimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    auto holder = linkTo(sim.linkPath());
    // A first link already holds the pseudo-terminal, so the page's own open is refused.
    holder->open();
    ASSERT_TRUE(holder->isOpen());

    auto link = linkTo(sim.linkPath());
    PortManager page(*link, catalog);
    QSignalSpy problem(&page, &PortManager::linkProblem);
    page.setLinkOn(true);
    EXPECT_FALSE(link->isOpen());
    // After the failed open the page goes back to off: caption Off, toggle up, port list usable,
    // commands disabled.
    EXPECT_EQ(page.toggleCaption(), QStringLiteral("Off"));
    EXPECT_FALSE(page.toggleDown());
    EXPECT_TRUE(page.portListEnabled());
    EXPECT_FALSE(page.commandsEnabled());
    EXPECT_TRUE(boxes.isEmpty());
    // The failure is reported once, through linkProblem, and not as an error box.
    ASSERT_EQ(problem.count(), 1);
    const QString text = problem.at(0).at(0).toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Port tidak dapat dibuka: ") + sim.linkPath()))
        << text.toStdString();
}

// Paths that open but are no serial device (bytes would vanish without a
// word) and one that does not open at all: each refused with its cause.
struct NotATerminalCase
{
    const char *name;
    // Builds the path inside the fixture's temporary folder, creating a file there when the case
    // needs one.
    std::function<QString(const QTemporaryDir &)> path;
    // Text that the system's error must contain, compared without regard to case.
    const char *cause;
};

// Lets gtest print a case by its name instead of dumping the struct's raw bytes.
void PrintTo(const NotATerminalCase &c, std::ostream *os)
{
    *os << c.name;
}

// Adds a parameter to the port-page fixture, so each case gets a fresh temporary folder and its
// own captured boxes.
class NotATerminal : public PortPagePty, public ::testing::WithParamInterface<NotATerminalCase>
{
};

TEST_P(NotATerminal, TheToggleReturnsToOffAndSaysWhy)
{
    const QString path = GetParam().path(dir);
    auto link = linkTo(path);
    PortManager page(*link, catalog);
    // The path is selected even though it is no terminal, so the refusal has to come from the open
    // itself.
    ASSERT_GE(page.selectedIndex(), 0);
    QSignalSpy problem(&page, &PortManager::linkProblem);
    page.setLinkOn(true);
    EXPECT_FALSE(link->isOpen());
    EXPECT_EQ(page.toggleCaption(), QStringLiteral("Off"));
    EXPECT_FALSE(page.commandsEnabled());
    ASSERT_EQ(problem.count(), 1);
    const QString text = problem.at(0).at(0).toString();
    // The message is the prefix, the path, ": ", then the system's cause; for the Folder case it
    // ends with "Is a directory".
    EXPECT_TRUE(text.startsWith(QStringLiteral("Port tidak dapat dibuka: ") + path + ": "))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String(GetParam().cause), Qt::CaseInsensitive))
        << text.toStdString();
}

// Each case's name completes the test name, e.g.
// Paths/NotATerminal.TheToggleReturnsToOffAndSaysWhy/RegularFile.
INSTANTIATE_TEST_SUITE_P(
    Paths, NotATerminal,
    ::testing::Values(NotATerminalCase{"RegularFile",
                                       [](const QTemporaryDir &d) {
                                           const QString file = d.filePath("ttyFILE");
                                           // The file is created empty and is closed when f leaves
                                           // scope; only its path is used.
                                           QFile f(file);
                                           EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                                           return file;
                                       },
                                       "Inappropriate ioctl for device"},
                      NotATerminalCase{
                          "DevNull",
                          [](const QTemporaryDir &) { return QStringLiteral("/dev/null"); },
                          "Inappropriate ioctl for device"},
                      NotATerminalCase{"Folder", [](const QTemporaryDir &d) { return d.path(); },
                                       "Is a directory"}),
    [](const ::testing::TestParamInfo<NotATerminalCase> &info) {
        // gtest needs these names to be valid identifiers, so each case name is letters only.
        return std::string(info.param.name);
    });

} // namespace
