/*
 * Tests the announcement journal. Each entry kind must format to one pipe-separated line and parse
 * back to the same fields, and malformed lines must be rejected. Appends go to one file per date
 * and are on disk whole as soon as append returns. When the folder cannot be written, the lines
 * stay in memory and the problem is reported once per spell of failures. The kept lines reach disk
 * ahead of the next one once writing works again.
 */
#include "automatic/AnnouncementJournal.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kiv;
using Kind = JournalEntry::Kind;

namespace {

const QDate day(2026, 12, 15);

// Sets written to due plus 2 s, so an entry due at 09:15 reads "09:15:02 | 09:15 | ..." unless a
// case overrides written.
JournalEntry milestone(Kind kind, const QTime &due, int code, QList<int> rooms)
{
    JournalEntry e;
    e.date = day;
    e.written = due.addSecs(2);
    e.due = due;
    e.code = code;
    e.rooms = std::move(rooms);
    e.kind = kind;
    return e;
}

// An unopenable file gives an empty list rather than a failure, so a missing file compares equal
// to no lines.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Any last byte other than '\n' means a line was cut off, which append must never leave
    // behind.
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith('\n')) << "a line was left open";
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // Splitting text that ends in '\n' leaves an empty last piece; removing empty strings drops
    // it.
    lines.removeAll(QString());
    return lines;
}

struct LineCase
{
    const char *name;
    JournalEntry entry;
    QString line;
};

// Each case pairs an entry with the exact line it must format to, covering every kind of entry.
std::vector<LineCase> lineCases()
{
    std::vector<LineCase> cases;
    JournalEntry done = milestone(Kind::Done, QTime(9, 15), 150, {3, 5});
    done.zonesAsked = QStringLiteral("[--3-5---]");
    done.zonesConfirmed = QStringLiteral("[--3-5---]");
    done.files = QStringList{QStringLiteral("Selamat pagi.mp3"), QStringLiteral("150.mp3")};
    cases.push_back({"done", done,
                     "09:15:02 | 09:15 | 150 | rooms 3 5 | asked [--3-5---] | confirmed "
                     "[--3-5---] | files Selamat pagi.mp3, 150.mp3 | done"});

    JournalEntry late = milestone(Kind::Late, QTime(9, 16), 100, {2});
    late.written = QTime(9, 16, 36);
    late.lateSeconds = 34;
    late.zonesAsked = QStringLiteral("[-2------]");
    // An empty confirmed field still prints its label, as "confirmed" followed directly by the
    // next separator.
    late.zonesConfirmed = QString(); // the controller never answered
    late.files = QStringList{QStringLiteral("100.mp3")};
    cases.push_back({"late, unconfirmed", late,
                     "09:16:36 | 09:16 | 100 | rooms 2 | asked [-2------] | confirmed | files "
                     "100.mp3 | late 34 s"});

    JournalEntry error = milestone(Kind::Error, QTime(9, 30), 190, {1});
    error.zonesAsked = QStringLiteral("[1-------]");
    error.zonesConfirmed = QStringLiteral("[1-------]");
    // The cause holds a " | " and a newline; the expected line shows them written as " / " and a
    // space, so the field count and the line stay intact.
    error.text = QStringLiteral("cannot play Sound/190.mp3 | decoder\nfailed");
    cases.push_back({"error: the cause cannot break the line", error,
                     "09:30:02 | 09:30 | 190 | rooms 1 | asked [1-------] | confirmed [1-------] | "
                     "files | error: cannot play Sound/190.mp3 / decoder failed"});

    JournalEntry skipped = milestone(Kind::Skipped, QTime(9, 20), 120, {4, 6});
    skipped.written = QTime(9, 45, 40);
    skipped.text = QStringLiteral("clock stepped forward 30 min 0 s at 09:45:40");
    cases.push_back({"skipped", skipped,
                     "09:45:40 | 09:20 | 120 | rooms 4 6 | asked | confirmed | files | skipped: "
                     "clock stepped forward 30 min 0 s at 09:45:40"});

    JournalEntry announcing = milestone(Kind::Announcing, QTime(7, 29), 99, {8});
    cases.push_back({"announcing", announcing,
                     "07:29:02 | 07:29 | 99 | rooms 8 | asked | confirmed | files | announcing"});

    // A note has no due time, code or rooms, so its line is only the written time and the text.
    JournalEntry note;
    note.date = day;
    note.written = QTime(7, 0, 5);
    note.text = QStringLiteral("automatic mode on");
    cases.push_back({"note", note, "07:00:05 | automatic mode on"});
    return cases;
}

} // namespace

TEST(AnnouncementJournal, LinesCarryEveryFieldAndReadBack)
{
    QTemporaryDir folder;
    AnnouncementJournal journal(folder.path());
    QStringList written;
    for (const LineCase &c : lineCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.entry.line(), c.line);
        // The line holds only times, so parse takes the date from the caller.
        const auto back = JournalEntry::parse(c.line, day);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->line(), c.line);
        EXPECT_EQ(back->kind, c.entry.kind);
        EXPECT_EQ(back->due, c.entry.due);
        EXPECT_EQ(back->rooms, c.entry.rooms);
        EXPECT_EQ(back->index(), c.entry.index());
        EXPECT_EQ(back->lateSeconds, c.entry.lateSeconds);
        // Every kind except Skipped and Note must count as handled.
        EXPECT_EQ(back->handled(), c.entry.kind != Kind::Skipped && c.entry.kind != Kind::Note);
        // Each append is checked against the file immediately, so buffering until later would fail
        // here.
        ASSERT_TRUE(journal.append(c.entry));
        written << c.line;
        // On disk, whole, as soon as append returns.
        EXPECT_EQ(readLines(journal.pathFor(day)), written);
    }
    // lines() returns every appended line of the day in order.
    EXPECT_EQ(journal.lines(day), written);
    EXPECT_EQ(journal.entries(day).size(), qsizetype(lineCases().size()));
}

TEST(AnnouncementJournal, LinesThatAreNotTheJournalsAreLeftOut)
{
    // Each of these must fail to parse: empty, truncated, an unknown code 151, a due time written
    // as "9.15", a non-numeric room, an unknown result word, and a written field that is not a
    // time.
    const char *lines[] = {
        "",
        "09:15",                                               // cut short by a power cut
        "09:15:02 | 09:15 | 150 | rooms 3 | asked [--3-----]", // cut short
        "09:15:02 | 09:15 | 151 | rooms 3 | asked | confirmed | files | done", // no such code
        "09:15:02 | 9.15 | 150 | rooms 3 | asked | confirmed | files | done",
        "09:15:02 | 09:15 | 150 | rooms x | asked | confirmed | files | done",
        "09:15:02 | 09:15 | 150 | rooms 3 | asked | confirmed | files | finished",
        "yesterday | automatic mode on",
    };
    for (const char *line : lines)
        EXPECT_FALSE(JournalEntry::parse(QString::fromUtf8(line), day).has_value()) << line;
}

TEST(AnnouncementJournal, OneFilePerDate)
{
    QTemporaryDir folder;
    // The trailing slash must not change where the files go.
    AnnouncementJournal journal(folder.path() + "/Journal/");
    JournalEntry first = milestone(Kind::Done, QTime(23, 59), 190, {1});
    // A milestone at 00:00 on the next date goes to its own file, named after the entry's date.
    JournalEntry second = milestone(Kind::Done, QTime(0, 0), 99, {2});
    second.date = day.addDays(1);
    ASSERT_TRUE(journal.append(first));
    ASSERT_TRUE(journal.append(second));
    EXPECT_EQ(QDir(folder.path() + "/Journal").entryList(QDir::Files),
              (QStringList{"2026-12-15.log", "2026-12-16.log"}));
    EXPECT_EQ(readLines(folder.path() + "/Journal/2026-12-15.log"), QStringList{first.line()});
    EXPECT_EQ(readLines(folder.path() + "/Journal/2026-12-16.log"), QStringList{second.line()});
    ASSERT_EQ(journal.entries(day).size(), 1);
    EXPECT_EQ(journal.entries(day)[0].code, 190);
    EXPECT_EQ(journal.entries(day.addDays(1))[0].code, 99);
    // A date with no file gives no entries.
    EXPECT_TRUE(journal.entries(day.addDays(2)).isEmpty());
}

// A file blocks the folder's path, so creating the folder fails whatever the process's
// permissions.
TEST(AnnouncementJournal, AnUnwritableFolderIsReportedOnceAndTheEntriesAreKept)
{
    // A file where the folder should be: no permission bits to bypass, so the
    // folder stays unwritable for root too.
    QTemporaryDir parent;
    const QString folder = parent.path() + "/Journal";
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    AnnouncementJournal journal(folder);
    QStringList reports;
    journal.setProblemSink([&](const QString &message) { reports << message; });

    const JournalEntry a = milestone(Kind::Done, QTime(9, 15), 150, {3});
    const JournalEntry b = milestone(Kind::Late, QTime(9, 16), 100, {2});
    const JournalEntry c = milestone(Kind::Done, QTime(9, 17), 120, {1});
    EXPECT_FALSE(journal.append(a));
    EXPECT_FALSE(journal.append(b));
    // Two failed appends in a row produce one report, which names the day's file path.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(folder + "/2026-12-15.log")) << reports[0].toStdString();
    // What could not be written still counts for this process.
    EXPECT_EQ(journal.lines(day), (QStringList{a.line(), b.line()}));
    EXPECT_EQ(journal.entries(day).size(), 2);

    // The folder comes back: the kept lines go to disk before the new one, and
    // the next failure is reported anew.
    ASSERT_TRUE(QFile::remove(folder));
    EXPECT_TRUE(journal.append(c));
    EXPECT_EQ(readLines(journal.pathFor(day)), (QStringList{a.line(), b.line(), c.line()}));
    // The successful append makes no new report.
    EXPECT_EQ(reports.size(), 1);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // Blocking the path again after a success starts a new failure spell, so it is reported anew.
    EXPECT_FALSE(journal.append(a));
    EXPECT_EQ(reports.size(), 2);
}
