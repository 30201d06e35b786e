/*
 * Checks kiv::StatusPage::render, StatusPage::countdown and kiv::journalLineMark against the
 * exam-morning fixture snapshot. Most checks look for exact HTML substrings, so a change in the
 * markup's attribute order or quoting fails them even when the page looks the same.
 */
#include "FixtureStatusSource.h"
#include "QtPrinters.h"

#include "web/StatusPage.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using kiv::StatusPage;

// The page shows the lines in the program's language where the source gives
// them, and takes each line's colour from the file's own words.
TEST(StatusPage, ShowsTheJournalInTheProgramsLanguageColouredByTheFilesWords)
{
    kiv::StatusSnapshot s = FixtureStatusSource::examMorning();
    // The journal is replaced so the test controls both the file's lines and their shown form. The
    // second line ends in "late 34 s", which gives its mark.
    s.journal = QStringList{
        QStringLiteral("07:59:00 | automatic mode on"),
        QStringLiteral("08:00:34 | 08:00 | 100 | rooms 1 | asked [1-------] | confirmed "
                       "[1-------] | files a.mp3 | late 34 s")};
    s.journalShown = QStringList{
        QStringLiteral("07:59:00 | mode otomatis nyala"),
        QStringLiteral("08:00:34 | 08:00 | 100 | ruang 1 | diminta [1-------] | dilaporkan "
                       "[1-------] | berkas a.mp3 | terlambat 34 dtk")};
    const QString page = QString::fromUtf8(StatusPage::render(s));
    // The class "late" comes from the file's English line, while the text is taken from
    // journalShown. This shows the mark does not depend on the translated words.
    EXPECT_TRUE(
        page.contains(QStringLiteral("<li class=\"late\">08:00:34 | 08:00 | 100 | ruang 1")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<li>07:59:00 | mode otomatis nyala</li>")));
    // The English text must be gone entirely, not only joined by the shown line.
    EXPECT_FALSE(page.contains(QStringLiteral("automatic mode on")));

    // A source without shown lines: the file's lines stand.
    s.journalShown.clear();
    // With journalShown empty, render falls back to the journal's own lines.
    EXPECT_TRUE(QString::fromUtf8(StatusPage::render(s))
                    .contains(QStringLiteral("<li>07:59:00 | automatic mode on</li>")));
}

TEST(StatusPage, ShowsTheStateWithoutAScript)
{
    const QString page = QString::fromUtf8(StatusPage::render(FixtureStatusSource::examMorning()));
    // The hall's name checks that <, >, & and " are escaped. The countdown entry is room 3's half
    // time at 10:30 against the fixture's 10:29:50.
    const char *expected[] = {
        "<html lang=\"id\">",
        "<noscript><meta http-equiv=\"refresh\" content=\"10\"></noscript>",
        "name=\"viewport\"",
        "<span id=\"time\">10:29:50</span>",
        "<dd id=\"automatic\" class=\"on\">Aktif</dd>",
        "<span id=\"port-state\" class=\"on\">terbuka</span>",
        "/dev/ttyUSB0",
        "Ruang",
        "Mulai",
        "Durasi",
        "Kelas XII IPA 1",
        "Aula &lt;Utama&gt; &amp; &quot;Timur&quot;",
        "<progress max=\"100\" value=\"49\">",
        // Room 3's half time at 10:30, ten seconds from 10:29:50.
        "<b class=\"what\">1/2</b> <span class=\"at\">10:30</span> <span "
        "class=\"countdown\">00:10 lagi</span>",
        "Berkas suara mulai5.mp3 tidak ditemukan.",
        "Kiv.ini, bagian &quot;Ruang&quot;",
        "<li class=\"zone off\" data-zone=\"3\">",
        "<li class=\"late\">08:00:34",
        "<li class=\"error\">09:30:02",
        "<li class=\"skipped\">10:00:00",
        "<li class=\"unconfirmed\">09:30:00",
    };
    for (const char *text : expected)
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
    // Checking that the raw name is absent proves it was escaped rather than also written
    // unescaped.
    EXPECT_FALSE(page.contains(QStringLiteral("Aula <Utama>")));

    // Newest first.
    EXPECT_LT(page.indexOf(QStringLiteral("10:00:00 | 10:00")),
              page.indexOf(QStringLiteral("07:59:00 | automatic mode on")));

    // No script in the page itself: the policy allows only the page's own file.
    const QRegularExpression script(QStringLiteral("<script([^>]*)>"));
    int scripts = 0;
    // Every script tag must either load /page.js or be a JSON data block, and there must be
    // exactly two. So no inline code runs, and together with the lack of inline style and onclick
    // attributes the page works under a policy that allows only its own files.
    for (auto it = script.globalMatch(page); it.hasNext(); ++scripts) {
        const QString attributes = it.next().captured(1);
        EXPECT_TRUE(attributes.contains(QStringLiteral("src=\"/page.js\"")) ||
                    attributes.contains(QStringLiteral("type=\"application/json\"")))
            << attributes.toStdString();
    }
    EXPECT_EQ(scripts, 2);
    EXPECT_FALSE(page.contains(QStringLiteral(" style=")));
    EXPECT_FALSE(page.contains(QStringLiteral(" onclick=")));
}

TEST(StatusPage, ZonesAsLastReportedOrUnknown)
{
    const struct
    {
        // Each case sets the zone string and gives the expected classes of zones 3 and 4, and
        // whether the note about unknown zones shows.
        QString zones;
        const char *zone3;
        const char *zone4;
        bool noteShown;
    } cases[] = {
        {QStringLiteral("[--3-----]"), "zone on", "zone off", false},
        // The controller's digit need not be the zone's own: any digit is on.
        {QStringLiteral("[1-1-----]"), "zone on", "zone off", false},
        {QStringLiteral("[--3-"), "zone unknown", "zone unknown", true}, // cut short
        {QStringLiteral("[--------]"), "zone off", "zone off", false},
        {QString(), "zone unknown", "zone unknown", true},
    };
    for (const auto &c : cases) {
        kiv::StatusSnapshot s = FixtureStatusSource::examMorning();
        FixtureStatusSource::setZonesOf(s, c.zones);
        const QString page = QString::fromUtf8(StatusPage::render(s));
        EXPECT_TRUE(page.contains(
            QStringLiteral("<li class=\"%1\" data-zone=\"3\">").arg(QLatin1String(c.zone3))))
            << c.zones.toStdString();
        EXPECT_TRUE(page.contains(
            QStringLiteral("<li class=\"%1\" data-zone=\"4\">").arg(QLatin1String(c.zone4))))
            << c.zones.toStdString();
        // The note carries the hidden attribute exactly when the zone string could be read. A
        // string cut short or an empty one hides no note.
        EXPECT_EQ(page.contains(QStringLiteral("<p id=\"zones-note\" class=\"note\" hidden>")),
                  !c.noteShown)
            << c.zones.toStdString();
    }
}

TEST(StatusPage, CountsDownToTheNextMilestone)
{
    // From 10:29:50: 10:30 gives "00:10 lagi", 12:00 gives "1:30:10 lagi" because an hour place is
    // added, and a time already passed or an invalid QTime gives an empty string.
    const QDateTime now(QDate(2026, 12, 16), QTime(10, 29, 50));
    const struct
    {
        QTime at;
        const char *shown;
    } cases[] = {
        {QTime(10, 30), "00:10 lagi"},
        {QTime(10, 29, 50), "00:00 lagi"},
        {QTime(10, 45), "15:10 lagi"},
        {QTime(12, 0), "1:30:10 lagi"},
        {QTime(10, 29), ""}, // passed
        {QTime(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StatusPage::countdown(now, c.at), QString::fromLatin1(c.shown))
            << c.at.toString().toStdString();
}

TEST(StatusPage, MarksJournalLinesByTheirResult)
{
    // The mark follows the result word at the end of a milestone line: done gives none, late,
    // error, skipped and unconfirmed give their own names, and lines of other shapes get none.
    const struct
    {
        const char *line;
        const char *mark;
    } cases[] = {
        {"08:00:00 | 08:00 | 100 | rooms 1 | asked [1-------] | confirmed [1-------] | files a.mp3 "
         "| done",
         ""},
        {"08:00:34 | 08:00 | 100 | rooms 1 | asked | confirmed | files | late 34 s", "late"},
        {"08:00:00 | 08:00 | 100 | rooms 1 | asked | confirmed | files | error: no sound", "error"},
        {"08:00:00 | 08:00 | 100 | rooms 1 | asked | confirmed | files | skipped: clock",
         "skipped"},
        {"08:00:00 | 08:00 | 100 | rooms 1 | asked | confirmed | files | unconfirmed: asked "
         "[1-------] reported nothing, late 3 s",
         "unconfirmed"},
        {"08:00:00 | automatic mode on", ""},
        {"08:00:00 | latest note", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kiv::journalLineMark(QString::fromLatin1(c.line)), QString::fromLatin1(c.mark))
            << c.line;
}

} // namespace
