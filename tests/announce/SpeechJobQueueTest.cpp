/*
 * Runs SpeechJobQueue against shell scripts written into a temporary folder and waits, by turning
 * the Qt event loop in QTest::qWaitFor, for the result handed to the submitter's callback.
 * Programs writes each script, replacing @DIR@ with the folder so a script can leave files the
 * test reads back. The tests check that each kind of failure yields a failure outcome with no WAV,
 * that the text travels on standard input and never as an argument, and that cancelling by owner
 * ends a running process, drops a waiting one and never calls back. Each queue gets its own Limits
 * for running and waiting counts, output bytes and time.
 */
#include "announce/SpeechJobQueue.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using kiv::SpeechJobQueue;
using Outcome = SpeechJobQueue::Result::Outcome;

// A folder of stand-in synthesis programs (shell scripts), each given as the
// queue's program in place of espeak-ng.
class Programs
{
public:
    // Returns an empty path if the file cannot be written. The owner-only execute bit is what lets
    // the queue start the script directly.
    QString make(const QString &name, const QByteArray &body)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write("#!/bin/sh\n" +
                   QByteArray(body).replace("@DIR@", QFile::encodeName(m_dir.path())) + "\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
        return path;
    }
    // Only forms the path, so it can name a program that does not exist.
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Empty when the file is missing, which pidOf reads as process id 0 until the script has
    // written it.
    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

// Empty until the queue calls back; has_value() is what the tests wait on.
struct Finished
{
    std::optional<SpeechJobQueue::Result> result;
};

// Returns whether the queue took the text. The callback writes through a reference, so the
// Finished must outlive the job unless the job is cancelled.
bool submit(SpeechJobQueue &queue, QObject *owner, Finished &into,
            const QString &text = QStringLiteral("satu"))
{
    return queue.submit(text, QStringLiteral("id-ID"), owner,
                        [&into](SpeechJobQueue::Result r) { into.result = std::move(r); });
}

// Gone means no /proc entry or a zombie that has exited without being reaped. The state letter
// follows ") " after the command name, and lastIndexOf skips any ')' inside that name, so "+ 2"
// lands on it.
bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

// The first case runs the espeak-ng found on PATH and expects real speech; the others are scripts
// that end in each way the queue must classify.
TEST(SpeechJobQueueTest, EachWayASynthesisCanFailIsAFailureNeverSpeech)
{
    Programs programs;
    SpeechJobQueue::Limits tight;
    // Far fewer bytes than the flood writes, so the output bound is crossed.
    tight.maxOutputBytes = 1000;
    SpeechJobQueue::Limits instant;
    // A zero timeout means the sleeping script is always past its bound.
    instant.timeoutMs = 0;
    const struct
    {
        const char *name;
        QString program;
        SpeechJobQueue::Limits limits;
        Outcome outcome;
    } cases[] = {
        {"the real espeak-ng", QStringLiteral("espeak-ng"), {}, Outcome::Spoken},
        {"ends with 2", programs.make("fails", "cat > /dev/null; exit 2"), {}, Outcome::Failed},
        {"no voice, whole tag nor language",
         programs.make("novoice", "cat > /dev/null; exit 1"),
         {},
         Outcome::NoVoice},
        {"not a WAV", programs.make("text", "cat > /dev/null; echo hello"), {}, Outcome::Failed},
        {"writes past the output bound", programs.make("flood", "exec cat /dev/zero"), tight,
         Outcome::Failed},
        {"runs past the time bound", programs.make("slow", "exec sleep 30"), instant,
         Outcome::Failed},
        {"missing program", programs.file("nothing-here"), {}, Outcome::Failed},
    };
    // A fresh queue and owner per case, so a leftover job from one case cannot answer another.
    for (const auto &c : cases) {
        SpeechJobQueue queue(c.program, c.limits);
        QObject owner;
        Finished finished;
        ASSERT_TRUE(submit(queue, &owner, finished)) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.result.has_value(); }, 10000)) << c.name;
        EXPECT_EQ(finished.result->outcome, c.outcome) << c.name;
        // A WAV is present exactly when the outcome is Spoken.
        EXPECT_EQ(finished.result->wav.isEmpty(), c.outcome != Outcome::Spoken) << c.name;
        // Once a result is delivered the job no longer counts as running.
        EXPECT_EQ(queue.running(), 0) << c.name;
    }
}

TEST(SpeechJobQueueTest, TheTextReachesTheProgramOnItsInputNeverAsAnArgument)
{
    Programs programs;
    // Saves standard input and one line per argument, then exits 2 so a result arrives and the
    // test can stop waiting.
    const QString program = programs.make(
        "witness", "cat > '@DIR@/input'; printf '%s\\n' \"$@\" > '@DIR@/args'; exit 2");
    SpeechJobQueue queue(program);
    QObject owner;
    Finished finished;
    // Option-like words, shell syntax and a non-ASCII letter: they must arrive on standard input
    // as exact UTF-8 and none of their words may appear among the arguments.
    const QString text = QStringLiteral("--help -w /tmp/x; $(reboot) ujian dimulai é");
    ASSERT_TRUE(submit(queue, &owner, finished, text));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.result.has_value(); }, 10000));

    EXPECT_EQ(programs.read(QStringLiteral("input")), text.toUtf8());
    const QByteArray args = programs.read(QStringLiteral("args"));
    EXPECT_FALSE(args.contains("help")) << args.constData();
    EXPECT_FALSE(args.contains("reboot")) << args.constData();
    // The queue tells the program by argument to read standard input.
    EXPECT_TRUE(args.contains("--stdin")) << args.constData();
}

// A client that leaves gives its place back at once: its waiting text is
// dropped, its running synthesis ended, and the next one starts.
TEST(SpeechJobQueueTest, ASynthesisWhoseClientLeftEndsAndTheNextOneStarts)
{
    Programs programs;
    // Each synthesis leaves its process id under the text it was given, then
    // would run for 30 s.
    const QString program =
        programs.make("long", "t=$(cat); echo $$ > \"@DIR@/pid-$t\"; exec sleep 30");
    SpeechJobQueue::Limits limits;
    // With two running and one waiting, a and b start, c waits and d is refused.
    limits.running = 2;
    limits.waiting = 1;
    SpeechJobQueue queue(program, limits);
    // Zero until that job has written its file.
    const auto pidOf = [&](const char *text) {
        return programs.read(QStringLiteral("pid-") + QLatin1String(text)).trimmed().toLongLong();
    };

    QObject first, second, third, fourth;
    Finished f1, f2, f3, f4;
    ASSERT_TRUE(submit(queue, &first, f1, QStringLiteral("a")));
    ASSERT_TRUE(submit(queue, &second, f2, QStringLiteral("b")));
    ASSERT_TRUE(submit(queue, &third, f3, QStringLiteral("c")));
    EXPECT_FALSE(submit(queue, &fourth, f4, QStringLiteral("d"))) << "the queue is full";
    ASSERT_TRUE(QTest::qWaitFor([&] { return pidOf("a") > 0 && pidOf("b") > 0; }, 10000));
    EXPECT_EQ(queue.running(), 2);
    EXPECT_EQ(queue.waiting(), 1);

    // Ending a's process frees a running place, which the waiting c takes at once: two still
    // running, none waiting.
    queue.cancel(&first);
    EXPECT_TRUE(QTest::qWaitFor([&] { return processGone(pidOf("a")); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pidOf("c") > 0; }, 10000)) << "the next did not start";
    EXPECT_EQ(queue.running(), 2);
    EXPECT_EQ(queue.waiting(), 0);

    queue.cancel(&second);
    queue.cancel(&third);
    EXPECT_TRUE(QTest::qWaitFor([&] { return queue.running() == 0; }, 10000));
    EXPECT_TRUE(processGone(pidOf("b")));
    EXPECT_TRUE(processGone(pidOf("c")));
    // Cancelled jobs never call back, and d was never accepted.
    EXPECT_FALSE(f1.result || f2.result || f3.result || f4.result) << "a left client was answered";
}

} // namespace
