/*
 * Checks that the announcement journal writes the same bytes whatever program language is
 * installed, and that each line is shown in the language installed when it is read. A fixed day
 * with one entry of each kind is written under English into one folder and under Indonesian into
 * another. The helpers install a language before each step, because the installed language is
 * global to the application. Shown lines, day-report results and decoded entries are compared with
 * the expected text, and TearDown restores Indonesian.
 */
#include "automatic/AnnouncementJournal.h"
#include "automatic/JournalText.h"
#include "language/ProgramLanguage.h"
#include "report/DayReport.h"
#include "report/JournalDay.h"
#include "report/ReportTimetable.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kiv {
namespace {

const QDate Day(2026, 12, 15);

// Builds one entry on Day. Non-note kinds get room 3, the asked zones and one file; all of them
// except Unconfirmed and Skipped also get a confirmed report, which is why those two lines show an
// empty "confirmed" field.
JournalEntry entry(const char *written, const char *due, int code, JournalEntry::Kind kind,
                   const QString &text = {}, int lateSeconds = 0)
{
    JournalEntry e;
    e.date = Day;
    e.written = QTime::fromString(QString::fromLatin1(written), QStringLiteral("HH:mm:ss"));
    // A due time of "" gives an invalid QTime, which is what the note entries carry.
    e.due = QTime::fromString(QString::fromLatin1(due), QStringLiteral("HH:mm"));
    e.code = code;
    e.kind = kind;
    e.text = text;
    e.lateSeconds = lateSeconds;
    if (kind != JournalEntry::Kind::Note) {
        e.rooms = {3};
        e.zonesAsked = QStringLiteral("[--3-----]");
        e.files = {QStringLiteral("150.mp3")};
        if (kind != JournalEntry::Kind::Unconfirmed && kind != JournalEntry::Kind::Skipped)
            e.zonesConfirmed = e.zonesAsked;
    }
    return e;
}

// A day with every kind of line automatic mode writes.
QList<JournalEntry> fixtureDay()
{
    using Kind = JournalEntry::Kind;
    // The order matters: the tests compare this list line by line with IndonesianLines and
    // EnglishLines.
    return {
        entry("07:00:01", "", 0, Kind::Note, JournalTokens::ModeOn),
        entry("07:29:40", "07:29", 99, Kind::Done),
        entry("07:31:05", "07:30", 100, Kind::Late, {}, 34),
        entry("08:15:09", "08:15", 120, Kind::Error, JournalTokens::fileNotFound("120.mp3")),
        entry("08:30:40", "08:30", 150, Kind::Unconfirmed),
        entry("08:46:35", "08:45", 160, Kind::Skipped, JournalTokens::tooLate(95)),
        entry("08:50:00", "", 0, Kind::Note, JournalTokens::clockStepped(-600000)),
        entry("09:00:20", "09:00", 190, Kind::Error, JournalTokens::CutShortByStop),
        entry("09:01:00", "", 0, Kind::Note, JournalTokens::ModeOff),
    };
}

// The nine fixture entries as shown under Indonesian, in the same order as the fixture.
const QStringList IndonesianLines = {
    "07:00:01 | mode otomatis nyala",
    "07:29:40 | 07:29 Pra | ruang 3 | diminta [--3-----] | dilaporkan [--3-----] | berkas "
    "150.mp3 | selesai",
    "07:31:05 | 07:30 Mulai | ruang 3 | diminta [--3-----] | dilaporkan [--3-----] | berkas "
    "150.mp3 | terlambat 34 dtk",
    "08:15:09 | 08:15 1/2 | ruang 3 | diminta [--3-----] | dilaporkan [--3-----] | berkas "
    "150.mp3 | gagal: berkas tidak ada: 120.mp3",
    "08:30:40 | 08:30 15\" | ruang 3 | diminta [--3-----] | dilaporkan | berkas 150.mp3 | tidak "
    "terkonfirmasi: diminta [--3-----], dilaporkan tidak ada",
    "08:46:35 | 08:45 04\" | ruang 3 | diminta [--3-----] | dilaporkan | berkas 150.mp3 | "
    "dilewati: sudah terlambat (95 dtk)",
    "08:50:00 | jam komputer mundur 10 mnt 0 dtk",
    "09:00:20 | 09:00 Akhir | ruang 3 | diminta [--3-----] | dilaporkan [--3-----] | berkas "
    "150.mp3 | gagal: terpotong karena dihentikan",
    "09:01:00 | mode otomatis mati",
};

const QStringList EnglishLines = {
    "07:00:01 | automatic mode on",
    "07:29:40 | 07:29 Pre | rooms 3 | asked [--3-----] | confirmed [--3-----] | files 150.mp3 "
    "| done",
    "07:31:05 | 07:30 Start | rooms 3 | asked [--3-----] | confirmed [--3-----] | files 150.mp3 "
    "| late 34 s",
    "08:15:09 | 08:15 1/2 | rooms 3 | asked [--3-----] | confirmed [--3-----] | files 150.mp3 "
    "| error: file not found: 120.mp3",
    "08:30:40 | 08:30 15\" | rooms 3 | asked [--3-----] | confirmed | files 150.mp3 | "
    "unconfirmed: asked [--3-----], reported nothing",
    "08:46:35 | 08:45 04\" | rooms 3 | asked [--3-----] | confirmed | files 150.mp3 | skipped: "
    "too late (95 s)",
    "08:50:00 | computer clock went back 10 min 0 s",
    "09:00:20 | 09:00 End | rooms 3 | asked [--3-----] | confirmed [--3-----] | files 150.mp3 "
    "| error: cut short by a stop",
    "09:01:00 | automatic mode off",
};

// Installs the language, appends every fixture entry and returns the day's file as raw bytes, so
// what the two languages wrote can be compared.
QByteArray writeDay(ProgramLanguage language, const QString &folder)
{
    InstallProgramLanguage(*QCoreApplication::instance(), language);
    AnnouncementJournal journal(folder);
    for (const JournalEntry &e : fixtureDay())
        EXPECT_TRUE(journal.append(e));
    QFile file(journal.pathFor(Day));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QStringList shownLines(ProgramLanguage language, const QString &folder)
{
    InstallProgramLanguage(*QCoreApplication::instance(), language);
    QStringList shown;
    // Reads the raw lines back and renders each one under whichever language is installed at that
    // moment.
    for (const QString &line : AnnouncementJournal(folder).lines(Day))
        shown << ShownJournalLine(line, Day);
    return shown;
}

QStringList reportResults(ProgramLanguage language, const QString &folder)
{
    InstallProgramLanguage(*QCoreApplication::instance(), language);
    QString error;
    const std::optional<JournalDay> day = ReadJournalDay(folder, Day, &error);
    EXPECT_TRUE(day) << error.toStdString();
    // Without a day there is nothing to compare, so an empty list is returned and the comparison
    // fails.
    if (!day)
        return {};
    const DayReport report =
        DayReport::build(Day, *day, ReportTimetable{}, QDateTime(Day, QTime(23, 0)));
    QStringList results;
    for (const ReportRow &row : report.rows)
        results << report.resultText(row);
    return results;
}

class JournalLanguageTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Puts Indonesian back, because the helpers change the language for the whole application.
        InstallProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::Indonesian);
    }
    QTemporaryDir underEnglish;
    // Separate folders keep each language's file apart, so one write cannot append to the other's
    // file.
    QTemporaryDir underIndonesian;
};

// The file does not depend on the language it was written under, and each
// language shows it in its own words, whichever wrote it.
TEST_F(JournalLanguageTest, AJournalWrittenUnderOneLanguageShowsRightUnderTheOther)
{
    const QByteArray english = writeDay(ProgramLanguage::English, underEnglish.path());
    const QByteArray indonesian = writeDay(ProgramLanguage::Indonesian, underIndonesian.path());
    // Identical bytes show that the installed language leaves the file unchanged; the stored
    // result word is "done" under either language.
    EXPECT_EQ(english, indonesian);
    EXPECT_TRUE(english.contains("| done\n")) << english.toStdString();

    // Each file is shown under the other language from the one that wrote it.
    EXPECT_EQ(shownLines(ProgramLanguage::Indonesian, underEnglish.path()), IndonesianLines);
    EXPECT_EQ(shownLines(ProgramLanguage::English, underIndonesian.path()), EnglishLines);

    // Read back, every entry is what was written, in either language.
    for (ProgramLanguage language : {ProgramLanguage::Indonesian, ProgramLanguage::English}) {
        InstallProgramLanguage(*QCoreApplication::instance(), language);
        const QList<JournalEntry> read = AnnouncementJournal(underEnglish.path()).entries(Day);
        const QList<JournalEntry> written = fixtureDay();
        ASSERT_EQ(read.size(), written.size());
        for (int i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].kind, written[i].kind) << i;
            EXPECT_EQ(read[i].text, written[i].text) << i;
            EXPECT_EQ(read[i].lateSeconds, written[i].lateSeconds) << i;
        }
    }
}

TEST_F(JournalLanguageTest, TheDayReportShowsTheJournalInItsLanguage)
{
    writeDay(ProgramLanguage::English, underEnglish.path());
    // Report results use shorter words than the journal: Done becomes "on time", Unconfirmed loses
    // its details, and errors read "failed:" where the journal says "error:".
    EXPECT_EQ(reportResults(ProgramLanguage::Indonesian, underEnglish.path()),
              (QStringList{"mode otomatis nyala", "tepat waktu", "terlambat 34 dtk",
                           "gagal: berkas tidak ada: 120.mp3", "tidak terkonfirmasi",
                           "dilewati: sudah terlambat (95 dtk)", "jam komputer mundur 10 mnt 0 dtk",
                           "gagal: terpotong karena dihentikan", "mode otomatis mati"}));
    writeDay(ProgramLanguage::Indonesian, underIndonesian.path());
    EXPECT_EQ(reportResults(ProgramLanguage::English, underIndonesian.path()),
              (QStringList{"automatic mode on", "on time", "late 34 s",
                           "failed: file not found: 120.mp3", "unconfirmed",
                           "skipped: too late (95 s)", "computer clock went back 10 min 0 s",
                           "failed: cut short by a stop", "automatic mode off"}));
}

// A cause that came from elsewhere (the player, the system) is kept and shown
// as it was told; only the journal's own words are translated.
TEST_F(JournalLanguageTest, ACauseFromElsewhereIsShownAsItStands)
{
    InstallProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::English);
    // Text that is not a journal token passes through unchanged.
    EXPECT_EQ(ShownJournalText(QStringLiteral("msg100.mp3: decoder failed")),
              QStringLiteral("msg100.mp3: decoder failed"));
    // In a mixed text only the token part is translated; the part after "; " is kept as written.
    EXPECT_EQ(ShownJournalText(JournalTokens::fileNotFound(QStringLiteral("a.mp3")) +
                               QStringLiteral("; msg100.mp3: decoder failed")),
              QStringLiteral("file not found: a.mp3; msg100.mp3: decoder failed"));
    // 125000 is shown as forward 2 min 5 s, with the time added after "at" (or "pukul" in
    // Indonesian).
    EXPECT_EQ(ShownJournalText(JournalTokens::clockSteppedAt(125000, QStringLiteral("09:45:30"))),
              QStringLiteral("computer clock went forward 2 min 5 s at 09:45:30"));
    InstallProgramLanguage(*QCoreApplication::instance(), ProgramLanguage::Indonesian);
    EXPECT_EQ(ShownJournalText(JournalTokens::clockSteppedAt(125000, QStringLiteral("09:45:30"))),
              QStringLiteral("jam komputer maju 2 mnt 5 dtk pukul 09:45:30"));
    // A line a power cut left unfinished is not one of the journal's: it is
    // shown as the file holds it.
    const QString cut =
        QStringLiteral("09:15:20 | 09:15 | 150 | rooms 1 | asked [1-------] | conf");
    EXPECT_EQ(ShownJournalLine(cut, Day), cut);
}

} // namespace
} // namespace kiv
