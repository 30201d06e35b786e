// What the program and kiv-play say to each other: the request survives the
// arguments whatever the file names hold, every line reads back as written,
// and an event names the right one of two files with the same path.

#include "announce/PlayerProcessProtocol.h"

#include <gtest/gtest.h>

namespace {

namespace Protocol = kiv::PlayerProcess;

// Arguments and ParseArguments must give back the same request. The paths include names that look
// like options ("--sink", "-"), a newline, a percent escape and one path twice, so the parse has
// to keep them all as paths, in order, duplicates included.
TEST(PlayerProcessProtocol, ARequestReadsBackFromItsArgumentsWhateverTheFileNamesHold)
{
    Protocol::Request request;
    // Each limit gets its own value (1234, 56, 789000), so a field read into the wrong slot shows
    // in the checks below.
    request.limits = kiv::PlaybackLimits{1234, 56, 789000};
    request.output = kiv::PlaybackOutput{"kivnull", "unix:/run/pulse native", "fakesink sync=true"};
    request.paths = {"/suara/satu.wav",
                     "--sink",
                     "-",
                     "/suara/dua baris\nkedua.mp3",
                     "/suara/ruang%20ujian.mp3",
                     "/suara/bel.wav",
                     "/suara/bel.wav"};
    request.language = "en";

    QString problem;
    const std::optional<Protocol::Request> read =
        Protocol::ParseArguments(Protocol::Arguments(request), &problem);
    ASSERT_TRUE(read) << problem.toStdString();
    EXPECT_EQ(read->paths, request.paths);
    EXPECT_EQ(read->limits.loadTimeoutMs, 1234);
    EXPECT_EQ(read->limits.endMarginMs, 56);
    EXPECT_EQ(read->limits.unknownLengthLimitMs, 789000);
    EXPECT_EQ(read->output.sinkDevice, request.output.sinkDevice);
    EXPECT_EQ(read->output.server, request.output.server);
    EXPECT_EQ(read->output.sinkElement, request.output.sinkElement);
    EXPECT_EQ(read->language, "en");
    // The first request sets no measure timeout, and it reads back as -1.
    EXPECT_EQ(read->measureTimeoutMs, -1);

    // The fifth member is the measure timeout, read back as 2500. It has a single path because a
    // measure with two paths is refused in the cases further down.
    const Protocol::Request measure{{}, {}, {"/suara/bel.wav"}, {}, 2500};
    const std::optional<Protocol::Request> measureRead =
        Protocol::ParseArguments(Protocol::Arguments(measure), &problem);
    ASSERT_TRUE(measureRead) << problem.toStdString();
    EXPECT_EQ(measureRead->measureTimeoutMs, 2500);
    EXPECT_EQ(measureRead->paths, measure.paths);
}

// With pathsOnInput set, the arguments carry no paths. The paths come afterwards on the input,
// encoded by PathsInput and read back by TakePathsInput.
TEST(PlayerProcessProtocol, APreparedRequestTakesItsPathsFromInputInAnyPiecesAndLeavesWhatFollows)
{
    Protocol::Request prepared;
    prepared.limits = kiv::PlaybackLimits{1234, 56, 789000};
    prepared.output.sinkDevice = "kivnull";
    prepared.language = "en";
    prepared.pathsOnInput = true;
    QString problem;
    const std::optional<Protocol::Request> read =
        Protocol::ParseArguments(Protocol::Arguments(prepared), &problem);
    ASSERT_TRUE(read) << problem.toStdString();
    EXPECT_TRUE(read->pathsOnInput);
    EXPECT_TRUE(read->paths.isEmpty());
    EXPECT_EQ(read->limits.endMarginMs, 56);
    EXPECT_EQ(read->output.sinkDevice, "kivnull");
    EXPECT_EQ(read->language, "en");

    const QStringList sent = {
        "/suara/satu.wav",          "/suara/dua baris\nkedua.mp3",
        "/suara/ruang%20ujian.mp3", QString::fromUtf8("/suara/\xc3\xa9t\xc3\xa9.wav"),
        "/suara/bel.wav",           "/suara/bel.wav"};
    // "stop\n" stands for whatever follows the paths on the same input. TakePathsInput must
    // consume only the paths block.
    const QByteArray whole = Protocol::PathsInput(sent) + "stop\n";
    QByteArray input;
    std::optional<QStringList> taken;
    // Bytes are fed one at a time and the loop stops at the first success. So TakePathsInput
    // returns nothing until the block is whole, and an empty buffer afterwards proves the block
    // ends by itself, before any byte of "stop\n" has arrived.
    for (qsizetype i = 0; i < whole.size() && !taken; ++i) {
        input += whole.at(i);
        taken = Protocol::TakePathsInput(input);
    }
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, sent);
    EXPECT_TRUE(input.isEmpty()) << "taken before the rest arrived";

    // Given everything at once, it removes only the taken block from the buffer and leaves
    // "stop\n" in place.
    QByteArray atOnce = whole;
    taken = Protocol::TakePathsInput(atOnce);
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, sent);
    EXPECT_EQ(atOnce, "stop\n");

    // An empty list still encodes a complete block, which reads back as an empty list rather than
    // as nothing.
    QByteArray empty = Protocol::PathsInput({});
    taken = Protocol::TakePathsInput(empty);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->isEmpty());
}

// Each case must be refused, and the reason must name the offending token. The cases are an
// unknown option, a value that is not a number, a negative value, an option without its value, a
// path with no "--" before it, a request with no "--" at all, measuring two paths, paths-on-input
// together with a path, and measuring with paths on input.
TEST(PlayerProcessProtocol, ArgumentsThatDescribeNoRequestAreRefusedWithTheReason)
{
    const struct
    {
        QStringList arguments;
        const char *named; // what the reason must mention
    } cases[] = {
        {{"--volume", "3", "--", "a.wav"}, "--volume"},
        {{"--end-margin-ms", "lima", "--", "a.wav"}, "lima"},
        {{"--end-margin-ms", "-5", "--", "a.wav"}, "-5"},
        {{"--sink"}, "--sink"},
        {{"a.wav"}, "a.wav"},
        {{"--sink", "kivnull"}, "--"},
        {{"--measure-length-ms", "5000", "--", "a.wav", "b.wav"}, "--measure-length-ms"},
        {{"--paths-on-input", "a.wav"}, "--paths-on-input"},
        {{"--measure-length-ms", "5000", "--paths-on-input"}, "--measure-length-ms"},
    };
    for (const auto &c : cases) {
        QString problem;
        EXPECT_FALSE(Protocol::ParseArguments(c.arguments, &problem))
            << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.named))) << problem.toStdString();
    }
}

// Each writer's line, with its trailing newline cut off, must parse back to the same fields.
// Events are checked with index 12 for every kind, done with both flags, and length with -1, 0 and
// a large value.
TEST(PlayerProcessProtocol, EveryLineReadsBackAsWritten)
{
    for (const auto kind : {kiv::PlaybackEvent::Begin, kiv::PlaybackEvent::End,
                            kiv::PlaybackEvent::CutOff, kiv::PlaybackEvent::Stopped}) {
        const QByteArray text = Protocol::EventLine(kind, 12);
        ASSERT_TRUE(text.endsWith('\n'));
        const Protocol::Line line = Protocol::ParseLine(text.chopped(1));
        EXPECT_EQ(line.type, Protocol::Line::Event) << text.toStdString();
        EXPECT_EQ(line.kind, kind);
        EXPECT_EQ(line.index, 12);
    }
    for (const bool completed : {true, false}) {
        const Protocol::Line line = Protocol::ParseLine(Protocol::DoneLine(completed).chopped(1));
        EXPECT_EQ(line.type, Protocol::Line::Done);
        EXPECT_EQ(line.completed, completed);
    }
    for (const qint64 lengthMs : {qint64(-1), qint64(0), qint64(1234567)}) {
        const Protocol::Line line = Protocol::ParseLine(Protocol::LengthLine(lengthMs).chopped(1));
        EXPECT_EQ(line.type, Protocol::Line::Length);
        EXPECT_EQ(line.lengthMs, lengthMs);
    }
    // The message holds a newline and a "%". ErrorLine must still write a single line, and
    // ParseLine must restore the message exactly.
    const QString message = "/suara/dua baris\nkedua.mp3 tidak dapat diputar: 100% rusak";
    const QByteArray text = Protocol::ErrorLine(message);
    EXPECT_EQ(text.count('\n'), 1);
    const Protocol::Line line = Protocol::ParseLine(text.chopped(1));
    EXPECT_EQ(line.type, Protocol::Line::Failure);
    EXPECT_EQ(line.message, message);
}

TEST(PlayerProcessProtocol, LinesThatAreNotTheProtocolsReadAsUnknown)
{
    // Each of these must read as Unknown: an empty line, an event without an index, a non-numeric
    // index, a negative index, done with 2 instead of a flag, an unknown word, an extra field, and
    // a length below -1.
    for (const char *text :
         {"", "begin", "begin x", "begin -1", "done 2", "selesai 1", "end 1 2", "length -2"})
        EXPECT_EQ(Protocol::ParseLine(text).type, Protocol::Line::Unknown) << text;
}

TEST(PlayerProcessProtocol, AnEventNamesTheFileInTheListsOrderAlsoWhenAPathRepeats)
{
    using kiv::PlaybackEvent;
    // indexOf moves forward through the list in order. Each event's path is matched at or after
    // the current file, so the repeated bel.wav maps to positions 0, 1 and 4 in turn, and a path
    // found nowhere gives -1.
    Protocol::EventIndex index({"bel.wav", "bel.wav", "hilang.wav", "ruang.mp3", "bel.wav"});
    const struct
    {
        PlaybackEvent event;
        int expected;
    } steps[] = {
        {{PlaybackEvent::Begin, "bel.wav"}, 0},
        {{PlaybackEvent::End, "bel.wav"}, 0},
        {{PlaybackEvent::Begin, "bel.wav"}, 1},
        {{PlaybackEvent::End, "bel.wav"}, 1},
        // hilang.wav went missing and was skipped without an event.
        {{PlaybackEvent::Begin, "ruang.mp3"}, 3},
        {{PlaybackEvent::End, "ruang.mp3"}, 3},
        {{PlaybackEvent::Begin, "bel.wav"}, 4},
        {{PlaybackEvent::Stopped, "bel.wav"}, 4},
        {{PlaybackEvent::Begin, "lain.wav"}, -1},
    };
    for (const auto &step : steps)
        EXPECT_EQ(index.indexOf(step.event), step.expected) << step.event.path.toStdString();
}

} // namespace
