#include "MonitorWindowFixture.h"

#include "automatic/AnnouncementJournal.h"
#include "automatic/JournalEntry.h"
#include "automatic/JournalText.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>

namespace kiv::test {
namespace {

const QDate Day(2019, 12, 14);

JournalEntry entryAt(const QTime &written, const QTime &due, int code, QList<int> rooms,
                     JournalEntry::Kind kind)
{
    JournalEntry e;
    e.date = Day;
    e.written = written;
    e.due = due;
    e.code = code;
    e.rooms = std::move(rooms);
    e.kind = kind;
    return e;
}

JournalEntry noteAt(const QTime &written, const QString &text)
{
    JournalEntry e;
    e.date = Day;
    e.written = written;
    e.text = text;
    return e;
}

// A morning with every result the journal knows, written by an earlier run.
QList<JournalEntry> morningOfEveryResult()
{
    using Kind = JournalEntry::Kind;
    QList<JournalEntry> day;
    day << noteAt(QTime(8, 58, 30), JournalTokens::ModeOn);

    JournalEntry done = entryAt(QTime(9, 0, 4), QTime(9, 0), 100, {1, 2}, Kind::Done);
    done.zonesAsked = QStringLiteral("[12------]");
    done.zonesConfirmed = QStringLiteral("[12------]");
    done.files = QStringList{QStringLiteral("sapa-pagi.mp3"), QStringLiteral("mulai-ujian.mp3")};
    day << done;

    JournalEntry late = entryAt(QTime(9, 46, 15), QTime(9, 45), 120, {1}, Kind::Late);
    late.zonesAsked = QStringLiteral("[1-------]");
    late.zonesConfirmed = QStringLiteral("[1-------]");
    late.files = QStringList{QStringLiteral("separuh-waktu.mp3")};
    late.lateSeconds = 75;
    day << late;

    JournalEntry failed = entryAt(QTime(10, 15, 2), QTime(10, 15), 150, {2}, Kind::Error);
    failed.zonesAsked = QStringLiteral("[-2------]");
    failed.text = JournalTokens::fileNotFound(QStringLiteral("lima-belas-menit.mp3"));
    day << failed;

    JournalEntry unconfirmed =
        entryAt(QTime(10, 26, 3), QTime(10, 26), 160, {3}, Kind::Unconfirmed);
    unconfirmed.zonesAsked = QStringLiteral("[--3-----]");
    unconfirmed.files = QStringList{QStringLiteral("empat-menit.mp3")};
    day << unconfirmed;

    JournalEntry skipped = entryAt(QTime(10, 30, 40), QTime(10, 0), 190, {1}, Kind::Skipped);
    skipped.text = JournalTokens::tooLate(1840);
    day << skipped;

    day << noteAt(QTime(10, 31, 0), JournalTokens::ModeOff);
    return day;
}

class LogPageTest : public MonitorWindowTest
{
protected:
    void SetUp() override
    {
        // Three named rooms; the third still has its exam ahead, so automatic
        // mode has something to wait for.
        writeSettings("[Ruang]\n"
                      "Ruang1=Lab Fisika\nDrs1=90\nAwl1=08:30:00\nStatus1=1111111\n"
                      "Ruang2=Aula Gedung Timur\nDrs2=120\nAwl2=08:30:00\nStatus2=1111111\n"
                      "Ruang3=Perpustakaan\nDrs3=120\nAwl3=11:00:00\nStatus3=1111111\n");
        AnnouncementJournal journal(JournalFolder());
        for (const JournalEntry &e : morningOfEveryResult())
            ASSERT_TRUE(journal.append(e));
        ASSERT_TRUE(journal.flush());
    }

    QPlainTextEdit *log() const { return control<QPlainTextEdit>("hist_mm"); }
    QStringList lines() const { return log()->toPlainText().split(QLatin1Char('\n')); }
};

// What was announced, to which rooms, and how it ended: every line of the day
// read back names the milestone and the rooms, never the message code.
TEST_F(LogPageTest, TheDaysLinesNameTheMilestoneAndTheRooms)
{
    start();
    const QStringList shown = lines();
    ASSERT_EQ(shown.size(), morningOfEveryResult().size()) << log()->toPlainText().toStdString();
    const QStringList expected{
        QStringLiteral("08:58:30 | mode otomatis nyala"),
        QStringLiteral("09:00:04 | 09:00 Mulai | ruang 1 Lab Fisika, 2 Aula Gedung Timur | "
                       "diminta [12------] | dilaporkan [12------] | "
                       "berkas sapa-pagi.mp3, mulai-ujian.mp3 | selesai"),
        QStringLiteral("09:46:15 | 09:45 1/2 | ruang 1 Lab Fisika | diminta [1-------] | "
                       "dilaporkan [1-------] | berkas separuh-waktu.mp3 | terlambat 75 dtk"),
        QStringLiteral("10:15:02 | 10:15 15\" | ruang 2 Aula Gedung Timur | "
                       "diminta [-2------] | dilaporkan | berkas | "
                       "gagal: berkas tidak ada: lima-belas-menit.mp3"),
        QStringLiteral("10:26:03 | 10:26 04\" | ruang 3 Perpustakaan | diminta [--3-----] | "
                       "dilaporkan | berkas empat-menit.mp3 | "
                       "tidak terkonfirmasi: diminta [--3-----], dilaporkan tidak ada"),
        QStringLiteral("10:30:40 | 10:00 Akhir | ruang 1 Lab Fisika | diminta | dilaporkan | "
                       "berkas | dilewati: sudah terlambat (1840 dtk)"),
        QStringLiteral("10:31:00 | mode otomatis mati"),
    };
    EXPECT_EQ(shown, expected);
}

// The page is as wide as the window lets it be: a long line wraps instead of
// running off the right edge.
TEST_F(LogPageTest, LongLinesWrapAtTheWindowsWidth)
{
    start();
    auto *page = log();
    control<QTabWidget>("msg_pgc")->setCurrentWidget(page->parentWidget());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->frameGeometry().width(), 1042);
    EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0);
    // The first announcement is longer than the page is wide: it takes more
    // than one line on the screen.
    const QTextBlock announcement = page->document()->findBlockByNumber(1);
    ASSERT_TRUE(announcement.isValid());
    ASSERT_NE(announcement.layout(), nullptr);
    EXPECT_GT(announcement.layout()->lineCount(), 1);
}

// A Start shows the day once, in the same form as the lines the run adds,
// and the mode's own switching is on the page.
TEST_F(LogPageTest, AStartKeepsTheDayOnceInOneForm)
{
    start();
    const QStringList before = lines();
    AutomaticMode &automatic = dm->automaticMode();
    automatic.setRunning(true);
    ASSERT_TRUE(automatic.workerRunning());
    automatic.setRunning(false);
    ASSERT_TRUE(waitFor([&] { return lines().size() == before.size() + 2; }))
        << log()->toPlainText().toStdString();
    const QStringList after = lines();
    EXPECT_EQ(after.mid(0, before.size()), before);
    EXPECT_EQ(after.at(before.size()), QStringLiteral("10:00:40 | mode otomatis nyala"));
    EXPECT_EQ(after.at(before.size() + 1), QStringLiteral("10:00:40 | mode otomatis mati"));
    static const QRegularExpression oneForm(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d \\| \\S"));
    for (const QString &line : after)
        EXPECT_TRUE(oneForm.match(line).hasMatch()) << line.toStdString();
}

} // namespace
} // namespace kiv::test
