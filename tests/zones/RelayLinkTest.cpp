/*
 * Drives RelayLink through a FakeBytePort and watches it with a LinkProbe. It checks how received
 * bytes become memo lines, wheel colours and a zone state, and how tag and terminal bytes are
 * sent. Bytes arrive either through the fake port's deliver or, in feedInPieces, straight through
 * nrComm1AfterReceive. The probe records raw chunks, completed lines, wheel colours and bad zones.
 * The zone state changes only on a complete status line with eight zone characters, and it is
 * cleared when the connection ends or is reopened. Some tests send or read on other threads to
 * check that output order and zone state stay whole.
 */
#include "FakeBytePort.h"
#include "LinkProbe.h"

#include "zones/RelayLink.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <set>
#include <thread>

using namespace kiv;
using kiv::test::FakeBytePort;
using kiv::test::LinkProbe;

namespace {

class RelayLinkTest : public ::testing::Test
{
protected:
    // The raw fake pointer is taken before the port is moved into the link, so tests can still
    // drive and inspect the port the link now owns. It stays valid only as long as link lives.
    RelayLinkTest()
    {
        auto port = std::make_unique<FakeBytePort>();
        fake = port.get();
        link = std::make_unique<RelayLink>(std::move(port));
        probe = std::make_unique<LinkProbe>(*link);
    }

    // Hands a chunk to the link through the fake port, as if the device had sent it.
    void receive(const QByteArray &chunk) { fake->deliver(chunk); }

    FakeBytePort *fake = nullptr;
    std::unique_ptr<RelayLink> link;
    // Declared after link, so it is destroyed first and never outlives the link it was built on.
    std::unique_ptr<LinkProbe> probe;
};

// ---- The receive table --------------------------------------------------------

struct ReceiveCase
{
    // The instantiation's name generator uses this as the test name, so it must be a unique, valid
    // identifier.
    const char *name;
    QList<QByteArray> chunks;
    QString zoneState; // afterwards; the state before is "[-------8]"
    QByteArray wheels; // 'G', 'W', '.' = unchanged
    QStringList lines; // what the memo gains after the raw chunks
};

const QString Before = QStringLiteral("[-------8]");

class ReceiveTable : public RelayLinkTest, public ::testing::WithParamInterface<ReceiveCase>
{
};

// Each case starts from a known zone state and then clears the probe, so only the case's own
// chunks are counted. The memo must list each chunk's raw text before the lines those chunks
// complete.
TEST_P(ReceiveTable, ZoneStateWheelsAndMemoFollowTheLine)
{
    const ReceiveCase &c = GetParam();
    // Giving the link a state first lets a rejected line show that the old state survives, rather
    // than comparing against empty.
    receive(Before.toLatin1() + "\r\n");
    ASSERT_EQ(link->zoneState().text(), Before);
    probe->reset();

    for (const QByteArray &chunk : c.chunks)
        receive(chunk);

    EXPECT_EQ(link->zoneState().text(), c.zoneState);
    EXPECT_EQ(probe->wheels, c.wheels);
    QStringList expected;
    for (const QByteArray &chunk : c.chunks)
        expected << QStringLiteral("raw:") + QString::fromLatin1(chunk);
    for (const QString &line : c.lines)
        expected << QStringLiteral("line:") + line;
    EXPECT_EQ(probe->events, expected);
    EXPECT_TRUE(probe->badZones.isEmpty());
}

// The cases pin down the line rules. A line ends at LF with or without CR, and a lone CR never
// ends one. Text before the first '[' is dropped, as are blanks, 0, 9 and letters. Only the first
// eight zone characters recolour wheels. Wheels change for a bracketed line of any length, but the
// zone state changes only for exactly eight, so SixZoneChars and TenZoneChars leave Before in
// place. A ']' before the '[' gives an empty memo line and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReceiveTable,
    ::testing::Values(
        ReceiveCase{
            "ThreeChunks", {"[12--", "----]\r", "\n"}, "[12------]", "GGWWWWWW", {"[12------]"}},
        ReceiveCase{"BareCrLf", {"\r\n"}, Before, "........", {""}},
        ReceiveCase{"OddZones", {"[1-3-5-7-]\r\n"}, "[1-3-5-7-]", "GWGWGWGW", {"[1-3-5-7-]"}},
        ReceiveCase{"SpaceInside", {"[12 ------]\r\n"}, "[12------]", "GGWWWWWW", {"[12------]"}},
        ReceiveCase{"SixZoneChars", {"[12----]\r\n"}, Before, "GGWWWW..", {"[12----]"}},
        ReceiveCase{
            "TextBeforeBracket", {"OK[--------]\r\n"}, "[--------]", "WWWWWWWW", {"[--------]"}},
        ReceiveCase{"CloseBeforeOpen", {"]x[12------]\r\n"}, Before, "........", {""}},
        ReceiveCase{"LfWithoutCr", {"[12------]\n"}, "[12------]", "GGWWWWWW", {"[12------]"}},
        ReceiveCase{"CrWithoutLf", {"[12------]\r"}, Before, "........", {}},
        ReceiveCase{"ZeroNineAndLettersSkipped",
                    {"[0123456789ab]\r\n"},
                    "[12345678]",
                    "GGGGGGGG",
                    {"[12345678]"}},
        ReceiveCase{"TenZoneCharsRecolourEightWheels",
                    {"[-2-4-6-812]\r\n"},
                    Before,
                    "WGWGWGWG",
                    {"[-2-4-6-812]"}},
        ReceiveCase{"TwoLinesInOneChunk",
                    {"[1-------]\r\n[-2------]\r\n"},
                    "[-2------]",
                    "WGWWWWWW",
                    {"[1-------]", "[-2------]"}}),
    [](const ::testing::TestParamInfo<ReceiveCase> &info) { return std::string(info.param.name); });

// With no earlier line the state is unknown and shows as empty text. The first line holds only six
// zone characters and the second waits for its LF, so the spy set up afterwards sees exactly one
// change, carrying the new text.
TEST_F(RelayLinkTest, ZoneStateStaysEmptyUntilTheFirstCompleteStatusLine)
{
    EXPECT_EQ(link->zoneState().text(), QString());
    receive("[12----]\r\n[1-------]\r");
    EXPECT_EQ(link->zoneState().text(), QString());
    QSignalSpy changed(link.get(), &RelayLink::zoneStateChanged);
    receive("\n");
    EXPECT_EQ(link->zoneState().text(), QStringLiteral("[1-------]"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("[1-------]"));
}

TEST_F(RelayLinkTest, CrStaysInThePendingLineAndLfIsNeverStored)
{
    receive("[12------]\r");
    EXPECT_EQ(link->lineAssembler().pendingLine(), QByteArray("[12------]\r"));
    receive("\n");
    EXPECT_EQ(link->lineAssembler().pendingLine(), QByteArray());
    EXPECT_EQ(link->lineAssembler().matchPos(), 2);
}

// ---- Cutting the stream ----------------------------------------------------------

struct Outcome
{
    QStringList lines;
    QString zoneState;
    QByteArray wheels;
    QByteArray pending;
    // Field-wise equality lets ASSERT_EQ compare a whole split run against the unsplit one in a
    // single check.
    bool operator==(const Outcome &o) const
    {
        return lines == o.lines && zoneState == o.zoneState && wheels == o.wheels &&
               pending == o.pending;
    }
};

// Feeds the stream to a fresh link in pieces that end at each cut and then at the stream end,
// calling nrComm1AfterReceive directly instead of going through the port. Cuts must be
// non-decreasing and within the stream. Equal cuts, or a cut at 0 or at the end, pass an empty
// piece, so empty chunks are exercised too.
Outcome feedInPieces(const QByteArray &stream, const QList<int> &cuts)
{
    // Each call gets its own link, so no pending bytes carry over from an earlier run.
    RelayLink link(std::make_unique<FakeBytePort>());
    LinkProbe probe(link);
    int from = 0;
    QList<int> ends = cuts;
    ends << int(stream.size());
    for (int to : ends) {
        const QByteArray piece = stream.mid(from, to - from);
        link.nrComm1AfterReceive(piece.constData(), quint32(piece.size()));
        from = to;
    }
    return Outcome{probe.lines(), link.zoneState().text(), probe.wheels,
                   link.lineAssembler().pendingLine()};
}

// Nine lines end in this stream: a good line, noise with lone CRs before a six-zone line, a bare
// LF, all-off, "]x[", an LF-only line, odd zones, a line with a prefix, and another six-zone line.
// "[1-3" is left pending. The last line with eight zone characters is "OK[12345678]", so it sets
// the final zone state.
const QByteArray MixedStream = QByteArray("[1-------]\r\nnoise\x01\xff\x7f\r\r[12 ----]\r\n\n") +
                               "[--------]\r\n]x[\r\n[-2345678]\n[1-3-5-7-]\r\nOK[12345678]\r\n"
                               "[12----]\r\n[1-3";

TEST(LineAssemblyCutting, EveryCutGivesTheSameLinesAndZoneState)
{
    const Outcome whole = feedInPieces(MixedStream, {});
    ASSERT_EQ(whole.lines.size(), 9);
    ASSERT_EQ(whole.zoneState, QStringLiteral("[12345678]"));
    ASSERT_EQ(whole.pending, QByteArray("[1-3"));

    // Every single cut, and every pair with b stepping by three from a, must give exactly the
    // unsplit outcome. ASSERT stops at the first differing run, and the streamed message names its
    // cuts.
    for (int a = 0; a <= MixedStream.size(); ++a) {
        ASSERT_EQ(feedInPieces(MixedStream, {a}), whole) << "cut at " << a;
        for (int b = a; b <= MixedStream.size(); b += 3)
            ASSERT_EQ(feedInPieces(MixedStream, {a, b}), whole) << "cuts at " << a << ", " << b;
    }
    // The last run splits the stream into one-byte pieces, so every line end and bracket arrives
    // on its own.
    QList<int> everyByte;
    for (int i = 1; i < MixedStream.size(); ++i)
        everyByte << i;
    EXPECT_EQ(feedInPieces(MixedStream, everyByte), whole);
}

// ---- The 1000-byte limit -----------------------------------------------------------

TEST_F(RelayLinkTest, OnlyTheFirstThousandBytesOfAChunkAreRead)
{
    // 125 status lines of 12 bytes; line k switches zone (k % 8) + 1 on.
    QByteArray chunk;
    QStringList sent;
    for (int k = 0; k < 125; ++k) {
        QByteArray zones(8, '-');
        zones[k % 8] = char('1' + k % 8);
        sent << QStringLiteral("[") + QString::fromLatin1(zones) + QStringLiteral("]");
        chunk += "[" + zones + "]\r\n";
    }
    // Each line is 12 bytes ('[', eight zones, ']', CR, LF), and 125 × 12 = 1500.
    ASSERT_EQ(chunk.size(), 1500);

    receive(chunk);

    // Lines 1..83 end at byte 996; line 84's first four bytes wait for an LF.
    EXPECT_EQ(probe->lines(), sent.mid(0, 83));
    EXPECT_EQ(link->zoneState().text(), sent.at(82));
    EXPECT_EQ(link->lineAssembler().pendingLine(), chunk.mid(996, 4));

    // The rest of the chunk is gone: line 84's start joins the next line.
    probe->reset();
    receive("[--------]\r\n");
    EXPECT_EQ(probe->lines(), QStringList{QStringLiteral("[-----------]")});
    EXPECT_EQ(link->zoneState().text(), sent.at(82));
}

// ---- Bad input -----------------------------------------------------------------------

TEST_F(RelayLinkTest, NoiseHugeChunksAndEndlessLinesAreSurvived)
{
    // A fixed seed keeps the 100000 noise bytes the same on every run, so a failure can be
    // repeated.
    std::mt19937 random(4);
    QByteArray noise(100000, '\0');
    for (char &b : noise)
        b = char(random() & 0xFF);
    receive(noise);
    // However the noise ends, only the first 1000 bytes of the chunk are read, so no more than
    // that can be pending.
    EXPECT_LE(link->lineAssembler().pendingLine().size(), 1000);

    // A line far longer than any chunk, then a proper end.
    QByteArray filler(1000, 'x');
    // The LF ends whatever partial line the noise left.
    receive("\n");
    // 500 chunks of 1000 'x' make a 500000-byte line with no end before the status line arrives.
    for (int i = 0; i < 500; ++i)
        receive(filler);
    receive("[--------]\r\n");
    // The status line after the filler is still recognised, and nothing stays pending once its LF
    // is read.
    EXPECT_EQ(link->zoneState().text(), QStringLiteral("[--------]"));
    EXPECT_EQ(link->lineAssembler().pendingLine(), QByteArray());
    EXPECT_TRUE(probe->badZones.isEmpty());
}

TEST_F(RelayLinkTest, ALineWithHundredsOfZoneCharactersRecoloursOnlyTheEightWheels)
{
    // 264 zone characters: a count kept in eight bits would wrap to wheel 1.
    receive("[" + QByteArray(263, '-') + "1]\r\n");
    // The 264th character is '1', but only the first eight zone characters colour wheels, so every
    // wheel is white and no bad zone is reported. With 264 zone characters instead of eight, the
    // state, never set in this fixture, stays empty.
    EXPECT_TRUE(probe->badZones.isEmpty());
    EXPECT_EQ(probe->wheels, QByteArray("WWWWWWWW"));
    EXPECT_EQ(link->zoneState().text(), QString());
}

// ---- Sending -------------------------------------------------------------------------

struct SendCase
{
    bool open;
    int comNo;
    int tag;
    QByteArray sent;
};

class SendTable : public RelayLinkTest, public ::testing::WithParamInterface<SendCase>
{
};

// A byte is written only while the link is open and comNo is 1. The byte is the tag's low eight
// bits.
TEST_P(SendTable, OneByteOnPortOneWhileOpen)
{
    const SendCase &c = GetParam();
    if (c.open)
        link->open();
    link->Com_SendTag(c.comNo, c.tag);
    EXPECT_EQ(fake->written(), c.sent);
}

// The closed link, port 2 and port 0 each send nothing. In the rest, 0x103 sends 0x03 and -1 sends
// 0xff.
INSTANTIATE_TEST_SUITE_P(Tags, SendTable,
                         ::testing::Values(SendCase{false, 1, 17, ""}, SendCase{true, 2, 3, ""},
                                           SendCase{true, 0, 3, ""},
                                           SendCase{true, 1, 5, QByteArray("\x05", 1)},
                                           SendCase{true, 1, 17, QByteArray("\x11", 1)},
                                           SendCase{true, 1, 0x103, QByteArray("\x03", 1)},
                                           SendCase{true, 1, -1, QByteArray("\xff", 1)}));

TEST_F(RelayLinkTest, AWorkerSendsWithoutTheMainThreadServingEvents)
{
    link->open();
    // The main thread is blocked in join() throughout: nothing may need it.
    std::thread worker([&] {
        for (int zone = 1; zone <= 8; ++zone)
            link->Com_SendTag(1, zone);
        link->Com_SendTag(1, RelayLink::AllOffCode);
    });
    worker.join();
    // Each call writes its byte at once and in call order: zones 1 to 8, then AllOffCode.
    EXPECT_EQ(fake->written(), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x11"));
}

// Thread a sends zone tags 1 to 8 in a cycle and thread b sends only AllOffCode, 2000 each. Their
// writes may interleave freely.
TEST_F(RelayLinkTest, BytesOfTwoThreadsKeepTheirOwnOrder)
{
    link->open();
    const int perThread = 2000;
    std::thread a([&] {
        for (int i = 0; i < perThread; ++i)
            link->Com_SendTag(1, 1 + i % 8);
    });
    std::thread b([&] {
        for (int i = 0; i < perThread; ++i)
            link->Com_SendTag(1, RelayLink::AllOffCode);
    });
    a.join();
    b.join();
    const QByteArray out = fake->written();
    // No byte may be lost or doubled: 2 × 2000 = 4000.
    ASSERT_EQ(out.size(), 2 * perThread);
    int next = 0;
    // Removing b's AllOffCode bytes must leave a's cycle unbroken. This works because the test at
    // 283 shows AllOffCode is not one of the tags 1 to 8.
    for (const char byte : out)
        if (byte != RelayLink::AllOffCode) {
            ASSERT_EQ(byte, char(1 + next % 8));
            ++next;
        }
    EXPECT_EQ(next, perThread);
}

TEST_F(RelayLinkTest, ReadersOnAnotherThreadSeeOnlyWholeZoneStates)
{
    const QStringList states = {QStringLiteral("[1-------]"), QStringLiteral("[-2345678]"),
                                QStringLiteral("[--------]")};
    std::atomic<bool> done{false};
    std::set<QString> seen;
    // The reader runs unsynchronised with receive, so a torn update would show up in seen as mixed
    // or partial text. Only the empty unknown state from before the first line, or one of the
    // three whole states, is allowed.
    std::thread reader([&] {
        while (!done)
            seen.insert(link->zoneState().text());
    });
    for (int i = 0; i < 3000; ++i)
        receive(states.at(i % 3).toLatin1() + "\r\n");
    done = true;
    reader.join();
    for (const QString &value : seen)
        EXPECT_TRUE(value.isEmpty() || states.contains(value)) << value.toStdString();
}

// ---- Opening, closing, vanishing ----------------------------------------------------

TEST_F(RelayLinkTest, NothingOfAnEarlierConnectionJoinsTheNewOne)
{
    link->open();
    // Half a status line is pending when the link closes.
    receive("[12--");
    link->close();
    link->open();
    receive("----]\r\n");
    // After reopening, "----]" arrives with no '[' before it, so no zone state forms and nothing
    // stays pending. The earlier half was dropped.
    EXPECT_EQ(link->zoneState().text(), QString());
    EXPECT_EQ(link->lineAssembler().pendingLine(), QByteArray());
}

// The state is the open link's: after a close, a vanished device or a new
// opening, nothing can be confirmed against what the old connection said.
struct ForgetCase
{
    const char *name;
    std::function<void(RelayLink &, FakeBytePort &)> action;
};

// Lets gtest print a case by its name, since the std::function member has no readable form.
void PrintTo(const ForgetCase &c, std::ostream *os)
{
    *os << c.name;
}

class ZoneStateForgotten : public RelayLinkTest, public ::testing::WithParamInterface<ForgetCase>
{
};

TEST_P(ZoneStateForgotten, TheWheelsAndTheWorkerSeeUnknown)
{
    link->open();
    receive("[--3-----]\r\n");
    ASSERT_EQ(link->zoneState().text(), QStringLiteral("[--3-----]"));
    QSignalSpy changed(link.get(), &RelayLink::zoneStateChanged);
    // The spy, set up after the first state, counts only what the ending causes: exactly one
    // change to empty, even when CloseAndReopen opens again.
    GetParam().action(*link, *fake);
    EXPECT_EQ(link->zoneState().text(), QString());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ZoneStateForgotten,
    ::testing::Values(ForgetCase{"Close", [](RelayLink &l, FakeBytePort &) { l.close(); }},
                      ForgetCase{"Vanish", [](RelayLink &, FakeBytePort &f) { f.vanish(); }},
                      ForgetCase{"CloseAndReopen",
                                 [](RelayLink &l, FakeBytePort &) {
                                     l.close();
                                     l.open();
                                 }}),
    [](const ::testing::TestParamInfo<ForgetCase> &info) { return std::string(info.param.name); });

TEST_F(RelayLinkTest, AnEndlessLineIsBoundedToldOnceAndItsTailStillRead)
{
    link->open();
    QSignalSpy tooLong(link.get(), &RelayLink::receiveLineTooLong);
    // 200 chunks of 997 'x' make about 199 kB with no line end.
    const QByteArray garbage(997, 'x');
    qsizetype largest = 0;
    for (int i = 0; i < 200; ++i) { // 200 kB without a line end
        receive(garbage);
        largest = std::max(largest, link->lineAssembler().pendingLine().size());
    }
    // The pending line stays capped throughout the flood.
    EXPECT_LT(largest, 2 * LineAssembler::MaxLineBytes);
    receive("[--3-----]\r\n");
    // The over-long line ends with the status text, and since text before '[' is dropped, the
    // state is still read from its tail.
    EXPECT_EQ(link->zoneState().text(), QStringLiteral("[--3-----]"));
    for (int i = 0; i < 20; ++i)
        receive(garbage);
    receive("\n");
    // A second over-long run and its LF do not signal again, so receiveLineTooLong fires once per
    // opening.
    EXPECT_EQ(tooLong.count(), 1);
    // A new opening may tell it again.
    link->close();
    link->open();
    for (int i = 0; i < 20; ++i)
        receive(garbage);
    EXPECT_EQ(tooLong.count(), 2);
}

TEST_F(RelayLinkTest, AVanishedDeviceLeavesTheLinkClosedAndSendsDoNothing)
{
    QSignalSpy active(link.get(), &RelayLink::activeChanged);
    link->open();
    fake->vanish();
    // Opening emits true and the vanish emits false, in that order.
    ASSERT_EQ(active.count(), 2);
    EXPECT_TRUE(active.at(0).at(0).toBool());
    EXPECT_FALSE(active.at(1).at(0).toBool());
    EXPECT_FALSE(link->isOpen());
    // An open link on port 1 would send this tag, as SendTable shows, but nothing is written here.
    link->Com_SendTag(1, 3);
    EXPECT_EQ(fake->written(), QByteArray());
}

TEST_F(RelayLinkTest, AFailedOpenLeavesTheLinkClosed)
{
    fake->failOpen = true;
    QSignalSpy active(link.get(), &RelayLink::activeChanged);
    // The throw comes with no activeChanged at all, not even a true followed by a false.
    EXPECT_THROW(link->setActive(true), Error);
    EXPECT_FALSE(link->isOpen());
    EXPECT_EQ(active.count(), 0);
}

// ---- Device and rate ----------------------------------------------------------------

TEST_F(RelayLinkTest, PortNumbersMapToTtySAndOtherPathsAreKept)
{
    // Defaults are port 1 at 9600 baud, and port n names /dev/ttyS(n-1).
    EXPECT_EQ(link->portNumber(), 1);
    EXPECT_EQ(link->baudRate(), 9600);
    EXPECT_EQ(link->device(), QStringLiteral("/dev/ttyS0"));

    link->setPortNumber(3);
    EXPECT_EQ(link->device(), QStringLiteral("/dev/ttyS2"));

    // A path outside the ttyS pattern is kept as configuredDevice and leaves the port number
    // alone.
    link->setDevice(QStringLiteral("/tmp/kiv/ttyKIV"));
    EXPECT_EQ(link->device(), QStringLiteral("/tmp/kiv/ttyKIV"));
    EXPECT_EQ(link->configuredDevice(), QStringLiteral("/tmp/kiv/ttyKIV"));
    EXPECT_EQ(link->portNumber(), 3);

    // A /dev/ttyS path is read back as a port number (ttyS4 is port 5) and clears
    // configuredDevice.
    link->setDevice(QStringLiteral("/dev/ttyS4"));
    EXPECT_EQ(link->portNumber(), 5);
    EXPECT_EQ(link->configuredDevice(), QString());

    link->setBaudRate(38400);
    link->open();
    // open passes the current device and rate to the port.
    EXPECT_EQ(fake->openedDevice, QStringLiteral("/dev/ttyS4"));
    EXPECT_EQ(fake->openedBaudRate, 38400);
}

TEST_F(RelayLinkTest, TypedTerminalCharactersGoOutByteByByte)
{
    // While closed, nothing is written.
    link->sendTerminalBytes("ab");
    EXPECT_EQ(fake->written(), QByteArray());
    link->open();
    // Bytes go out unchanged, including a non-printable one.
    link->sendTerminalBytes(QByteArray("a\x11", 2));
    EXPECT_EQ(fake->written(), QByteArray("a\x11", 2));
}

} // namespace
