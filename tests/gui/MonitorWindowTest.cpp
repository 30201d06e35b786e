/*
 * Drives the real monitor window through the MonitorWindowTest fixture. Each test first sets the
 * fixture's inputs: a settings file from writeSettings, masterLevel, withMessageStore, onScreen,
 * and sometimes a dated timetable file. It then calls start(), and only after that reaches
 * controls by object name through control<T>() or the window's row accessors. Checks read back the
 * schedule table, the grid model's display text, the settings file through setting(), the levels
 * given to the RecordingEndpoint, and the texts gathered in errorBoxes and exceptions. Closing the
 * window is the step that writes settings back, so tests that check the file close it first; every
 * time-based expectation is worked from the simulated 14-12-2019 10:00:40.
 */
#include "ModelChecker.h"
#include "MonitorWindowFixture.h"

#include "app/TimetableGrid.h"
#include "app/UpDown.h"
#include "audio/VolumeRows.h"
#include "calendar/ui/CalendarPage.h"
#include "core/ScheduleGridModel.h"
#include "schedule/ScheduleTable.h"
#include "widgets/ProgressWheel.h"

#include "web/StatusServer.h"

#include <optional>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QValidator>

namespace kiv::test {
namespace {

TEST_F(MonitorWindowTest, FirstStartInAnEmptyFolder)
{
    start();

    EXPECT_EQ(setting("ComPort", "Port"), QStringLiteral("1"));
    EXPECT_EQ(setting("ComPort", "BaudRate"), QStringLiteral("19200"));
    EXPECT_EQ(setting("ComPort", "Font Colour"), QStringLiteral("-16777208"));
    EXPECT_EQ(setting("Terminal", "BG Colour"), QStringLiteral("0"));
    EXPECT_EQ(setting("Terminal", "Font Colour"), QStringLiteral("<none>"));

    // The terminal's base colour comes out black, matching the BG Colour of 0 just written.
    auto *terminal = control<QPlainTextEdit>("Com1_mm");
    EXPECT_EQ(terminal->palette().color(QPalette::Base), QColor(0, 0, 0));
    EXPECT_EQ(terminal->palette().color(QPalette::Text), QColor(255, 253, 253));

    // Rows 1 to 8 are the zone rows, each at its default of 10. Row 0 is the master row, which
    // takes the endpoint's level (0 here) and is not checked.
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(window->volumeRows()[size_t(k)].box->text(), QStringLiteral("10")) << k;
        EXPECT_EQ(window->volumeRows()[size_t(k)].wheel->position(), 10) << k;
    }
    // Default delays: Mp3 and Browser 0, Com_TX 300; the Com_TX box and dm's delays agree.
    EXPECT_EQ(control<QLineEdit>("dly_ed_mp3")->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QLineEdit>("dly_ed_brw")->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QLineEdit>("dly_ed_CTX")->text(), QStringLiteral("300"));
    EXPECT_EQ(dm->delays().ComTxDelay(), 300);
    EXPECT_FALSE(control<QCheckBox>("auto_ckb_Vol")->isChecked());
    EXPECT_FALSE(dm->volume().autoVolFlag());

    // Even without a [Ruang] section there are eight rows, numbered 1 to 8, each empty and
    // inactive.
    ASSERT_EQ(table().rowCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(table().row(i).no, i + 1);
        EXPECT_TRUE(table().row(i).ruang.isEmpty());
        EXPECT_FALSE(table().row(i).sts);
    }

    // The date in the caption is the simulated clock's day, not the computer's.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kiv Monitor  v.1.0.0.1     14-12-2019"));
    // Each path in the note is absolute and built from the folder plus a trailing slash; the
    // settings file's name comes from IniName().
    const QString dir = QDir(folder.path()).absolutePath() + QLatin1Char('/');
    EXPECT_EQ(control<QPlainTextEdit>("info_mm2")->toPlainText(),
              QStringLiteral("db3   : ") + dir + QStringLiteral("Kiv.db3\nSound : ") + dir +
                  QStringLiteral("Sound\nIni   : ") + dir + kiv::IniName() +
                  QStringLiteral("\nLog   : ") + dir + QStringLiteral("Journal"));
    // The frame keeps 1042 by 734 after the start-up's extra layouts, which SettleWindow waited
    // out.
    EXPECT_EQ(window->frameGeometry().size(), QSize(1042, 734));
    EXPECT_EQ(control<QWidget>("m1_dbg")->height(), 243);
    EXPECT_EQ(control<QTabWidget>("mon_pgc")->currentIndex(), 0);
    EXPECT_EQ(control<QTabWidget>("msg_pgc")->currentIndex(), 0);
    // An empty masked time box shows only the colon, with two blanks on each side.
    EXPECT_EQ(window->meJamText(), QStringLiteral("  :  "));
    EXPECT_TRUE(errorBoxes.isEmpty());
    EXPECT_TRUE(exceptions.isEmpty());
}

TEST_F(MonitorWindowTest, StartWithPreparedSettingsAndTimetable)
{
    // CRLF line ends. Font Colour is written in a $-prefixed hexadecimal form, and Drs2 is left
    // empty.
    writeSettings("[ComPort]\r\nPort=3\r\nBaudRate=38400\r\n"
                  "[Terminal]\r\nFont Colour=$0000FF00\r\nBG Colour=16777215\r\n"
                  "[Speaker]\r\nVol_3=35\r\nAutoVol=1\r\n"
                  "[Delay]\r\nMp3=2\r\nBrowser=40\r\nCom_TX=500\r\n"
                  "[Ruang]\r\nRuang1=R101\r\nDrs1=90\r\nAwl1=09:30:00\r\nStatus1=1111111\r\n"
                  "Ruang2=Aula\r\nDrs2=\r\nAwl2=00:00:00\r\nStatus2=0111111\r\n");
    // The endpoint reports 0.29 when the master row is read at start.
    masterLevel = 0.29f;
    start(); // at 10:00:40

    EXPECT_EQ(setting("ComPort", "Font Colour"), QStringLiteral("<none>")); // no first run
    auto *terminal = control<QPlainTextEdit>("Com1_mm");
    EXPECT_EQ(terminal->palette().color(QPalette::Text), QColor(0, 255, 0));
    EXPECT_EQ(terminal->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(dm->comPortNo(), 3);
    EXPECT_EQ(dm->comBaudRate(), 38400);
    // Vol_3=35 sets zone row 3 only; row 4 has no key and keeps the default 10.
    EXPECT_EQ(window->volumeRows()[3].box->text(), QStringLiteral("35"));
    EXPECT_EQ(window->volumeRows()[3].wheel->position(), 35);
    EXPECT_EQ(window->volumeRows()[4].box->text(), QStringLiteral("10"));
    // A level of 0.29 is truncated, as the single-precision value lies below it.
    EXPECT_EQ(window->volumeRows()[0].box->text(), QStringLiteral("28"));
    EXPECT_EQ(window->volumeRows()[0].wheel->position(), 28);
    EXPECT_TRUE(control<QCheckBox>("auto_ckb_Vol")->isChecked());
    EXPECT_TRUE(dm->volume().autoVolFlag());
    EXPECT_EQ(dm->delays().Mp3Delay(), 2);
    EXPECT_EQ(dm->delays().BrowserDelay(), 40);
    EXPECT_EQ(dm->delays().ComTxDelay(), 500);

    // text() reads the grid model's display text: column 1 is the room, 4 the start as hh:mm, 8
    // the end. For row 0, 09:30 plus Drs1=90 minutes gives 11:00.
    auto &model = dm->kiv_ds();
    auto text = [&](int row, int column) { return model.index(row, column).data().toString(); };
    EXPECT_EQ(text(0, 1), QStringLiteral("R101"));
    EXPECT_EQ(text(0, 4), QStringLiteral("09:30"));
    EXPECT_EQ(text(0, 8), QStringLiteral("11:00"));
    EXPECT_EQ(text(0, 9), QStringLiteral("60"));
    EXPECT_EQ(text(0, 10), QStringLiteral("34"));
    // Status2 begins with 0, so row 1 loads inactive; its empty Drs2 does not stop it from
    // loading.
    EXPECT_EQ(text(1, 1), QStringLiteral("Aula"));
    EXPECT_FALSE(table().row(1).sts);
    EXPECT_TRUE(exceptions.isEmpty());
}

// One unreadable number costs that value only: it is told once with its file,
// section and key, the start-up goes on, and the close leaves the value as the
// file has it while writing the rest.
TEST_F(MonitorWindowTest, ASettingThatIsNotANumberIsToldOnceAndTakesItsDefaultAlone)
{
    // Two malformed numbers: Vol_2 is letters, and Com_TX has a letter O where a digit belongs.
    const QByteArray before = "[ComPort]\r\nPort=3\r\nBaudRate=38400\r\n"
                              "[Speaker]\r\nVol_1=40\r\nVol_2=abc\r\nVol_3=55\r\n"
                              "[Delay]\r\nCom_TX=25O\r\nMp3=2\r\n"
                              "[Ruang]\r\nRuang1=R101\r\nDrs1=90\r\nAwl1=07:30:00\r\n"
                              "Status1=1111111\r\n";
    writeSettings(before);
    masterLevel = 0.4f;
    start();
    // The message names the file with native separators, so the expected text is built the same
    // way.
    const QString file = QDir::toNativeSeparators(settingsFile());
    EXPECT_EQ(exceptions,
              (QStringList{file + ", [Speaker] Vol_2: 'abc' is not a valid integer value.",
                           file + ", [Delay] Com_TX: '25O' is not a valid integer value."}));
    // Only those two took their defaults.
    EXPECT_EQ(window->volumeRows()[1].upDown->position(), 40);
    // Only row 2 fell back to 10; rows 1 and 3 kept 40 and 55 from the file, and Com_TX fell back
    // to 300.
    EXPECT_EQ(window->volumeRows()[2].upDown->position(), 10);
    EXPECT_EQ(window->volumeRows()[3].upDown->position(), 55);
    EXPECT_EQ(dm->delays().ComTxDelay(), 300);
    EXPECT_EQ(control<QLineEdit>("dly_ed_mp3")->text(), QStringLiteral("2"));
    EXPECT_EQ(dm->comBaudRate(), 38400);
    // The rest of the start-up ran: timetable, caption, note page.
    ASSERT_EQ(table().rowCount(), 8);
    EXPECT_EQ(table().row(0).ruang, QStringLiteral("R101"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kiv Monitor  v.1.0.0.1     14-12-2019"));
    EXPECT_TRUE(control<QPlainTextEdit>("info_mm2")->toPlainText().startsWith("db3   : "));

    // Cleared so that only messages raised by the close are counted.
    exceptions.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
    // Nothing the operator did not set is written over: the bad values stay
    // as they were, the master level stays at 40.
    EXPECT_EQ(setting("Speaker", "Vol_2"), QStringLiteral("abc"));
    EXPECT_EQ(setting("Delay", "Com_TX"), QStringLiteral("25O"));
    EXPECT_EQ(setting("Speaker", "Vol_1"), QStringLiteral("40"));
    EXPECT_EQ(setting("Speaker", "Vol_3"), QStringLiteral("55"));
    EXPECT_EQ(setting("Delay", "Mp3"), QStringLiteral("2"));
    EXPECT_EQ(setting("ComPort", "BaudRate"), QStringLiteral("38400"));
    EXPECT_EQ(setting("Ruang", "Drs1"), QStringLiteral("90"));
    // The close sets the master level once. 0.4f lies a hair above 0.4, so the row shows 40 and
    // qRound records 40.
    EXPECT_EQ(endpoint->levelsSet, QList<int>{40});
    // The rewritten file keeps the order and CRLF ends it had before, with the bad Vol_2 still
    // between the good keys.
    QFile written(settingsFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith(
        "[ComPort]\r\nPort=3\r\nBaudRate=38400\r\n[Speaker]\r\nVol_1=40\r\nVol_2=abc\r\n"
        "Vol_3=55\r\n"));
}

TEST_F(MonitorWindowTest, DelayAndVolumeBoxesTakeDigitsWithinTheirRangeOnly)
{
    start();
    struct Typed
    {
        const char *box;
        const char *keys;
        const char *shown;
    };
    // Each case empties the box, types the keys and expects what the validator let through. Mp3
    // stops at 100, so the last 1 of 101 is refused and 10 stays. A minus or a space is dropped.
    // Com_TX tops out at 1000, so 1200 leaves 120.
    const Typed cases[] = {
        {"dly_ed_mp3", "abc", ""},     {"dly_ed_mp3", "7x", "7"},   {"dly_ed_mp3", "100", "100"},
        {"dly_ed_mp3", "101", "10"},   {"dly_ed_brw", "-5", "5"},   {"dly_ed_CTX", "1000", "1000"},
        {"dly_ed_CTX", "1200", "120"}, {"dly_ed_CTX", "2 5", "25"},
    };
    for (const Typed &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " <- " + c.keys);
        auto *box = control<QLineEdit>(c.box);
        box->selectAll();
        box->del();
        QTest::keyClicks(box, QString::fromLatin1(c.keys));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
    }
    // The last case left 25 in the Com_TX box, and dm's delay follows the box as it is typed.
    EXPECT_EQ(dm->delays().ComTxDelay(), 25);
    // Every volume box, master row 0 included, rejects 150 outright instead of trimming it;
    // validate() needs a position to write to.
    for (int k = 0; k <= 8; ++k) {
        QString text = QStringLiteral("150");
        int pos = 0;
        ASSERT_NE(window->volumeRows()[size_t(k)].box->validator(), nullptr);
        EXPECT_EQ(window->volumeRows()[size_t(k)].box->validator()->validate(text, pos),
                  QValidator::Invalid);
    }
}

TEST_F(MonitorWindowTest, SetAllWithAnEmptyBoxShowsTheErrorAndChangesNothing)
{
    // LF line ends here; reading accepts these as well as CRLF.
    writeSettings("[Ruang]\nRuang1=R101\nDrs1=90\nAwl1=07:00:00\nStatus1=1111111\n");
    start();
    const ScheduleRow before = table().row(0);
    // The time box is still empty, so Set All answers with the error box and leaves row 0 equal to
    // the copy taken before.
    QTest::mouseClick(control<QToolButton>("m1_btn_Awl"), Qt::LeftButton);
    EXPECT_EQ(errorBoxes, QStringList{QStringLiteral("Isi dulu jam-nya")});
    EXPECT_EQ(table().row(0), before);
}

// "Laporan" on the Log page opens today's report beside the window, which
// goes on running.
TEST_F(MonitorWindowTest, TheLogPageOpensTodaysReport)
{
    start();
    auto *button = control<QPushButton>("hist_btn_Report");
    EXPECT_EQ(button->text(), QStringLiteral("Laporan"));
    // The button shares its parent with the log memo, which places it on the Log page.
    EXPECT_EQ(button->parentWidget(), control<QPlainTextEdit>("hist_mm")->parentWidget());
    // A long line is wrapped at the window's width, not cut at the edge.
    auto *log = control<QPlainTextEdit>("hist_mm");
    // The Log page is made current so the memo is laid out at its real width before the line is
    // added.
    control<QTabWidget>("msg_pgc")->setCurrentWidget(log->parentWidget());
    // Three hundred y's in one run are far wider than the memo. A horizontal scroll bar maximum of
    // zero therefore shows the line was wrapped, not left running past the edge.
    window->appendLog(QStringLiteral("10:00:40 | Error: ") + QString(40, QLatin1Char('x')) +
                      QStringLiteral(" ") + QString(300, QLatin1Char('y')));
    QCoreApplication::processEvents();
    // The client width still equals 1042 minus the frame's extra width, so the long line did not
    // widen the window.
    EXPECT_EQ(window->width(), 1042 - (window->frameGeometry().width() - window->width()));
    EXPECT_EQ(log->horizontalScrollBar()->maximum(), 0);
    // The report is found by object name under the window, shown non-modal, and closed here so it
    // does not outlive the test.
    button->click();
    auto *report = window->findChild<QDialog *>(QStringLiteral("DayReport_dlg"));
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    EXPECT_FALSE(report->isModal());
    report->close();
}

// A date with its own timetable runs it, not the settings' section, and the
// status bar says where today's timetable came from.
// The calendar's month view is the dearest part of the window to build: it
// waits until its tab is first shown, and is then built once.
namespace {

// Tells the first paint of any widget of the watched window.
class FirstPaintWatch : public QObject
{
public:
    // The callback receives each widget that gets a paint event.
    explicit FirstPaintWatch(std::function<void(QWidget *)> painted) : m_painted(painted) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only widget targets are cast; other objects that pass a paint event are ignored.
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            m_painted(static_cast<QWidget *>(watched));
        // Returning false lets every paint go on unchanged.
        return false;
    }

private:
    std::function<void(QWidget *)> m_painted;
};

} // namespace

// The window stands before the start-up's work (the timetable, the port,
// automatic mode): its first frame is painted while the first activation is
// still to come, and that follows at once.
TEST_F(MonitorWindowTest, TheFirstFrameIsPaintedBeforeTheStartUpsWork)
{
    // Stays empty until the first paint of a widget in the tested window, then holds firstRun() as
    // it was at that moment.
    std::optional<bool> firstRunAtFirstPaint;
    FirstPaintWatch watch([&](QWidget *painted) {
        // The filter is installed before start() creates the window, so window may be null for
        // early paints, and paints of other top-level windows are skipped.
        if (!firstRunAtFirstPaint && window && painted->window() == window.get())
            firstRunAtFirstPaint = window->firstRun();
    });
    qApp->installEventFilter(&watch);
    start();
    // Removed before watch leaves scope, so the application never calls a destroyed filter.
    qApp->removeEventFilter(&watch);
    ASSERT_TRUE(firstRunAtFirstPaint.has_value());
    // True at the first paint and false once start() returned: the start-up ran after the first
    // frame.
    EXPECT_TRUE(*firstRunAtFirstPaint);
    EXPECT_FALSE(window->firstRun());
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("v."))) << "the start-up ran";
}

// A close that comes before the first frame (a termination signal right
// after the start) runs the start-up first, so the timetable it writes back
// is the one read, and shows no box that nobody would answer: the missing
// message store, which the start-up tells otherwise, is not even opened.
TEST_F(MonitorWindowTest, ACloseBeforeTheFirstFrameStartsUpFirstAndAsksNothing)
{
    // No message store, so a start-up that opened it would add an exception.
    withMessageStore = false;
    writeSettings("[Ruang]\nRuang1=R101\nDrs1=90\nAwl1=07:30:00\nStatus1=1011111\n");
    // start(false) returns right after show(), before the start-up has had a turn of the event
    // loop.
    start(false);
    ASSERT_TRUE(window->firstRun());
    // close() runs the start-up itself, so firstRun turns false, and then writes back what it
    // read, with no box and no message.
    ASSERT_TRUE(window->close());
    EXPECT_FALSE(window->firstRun());
    EXPECT_EQ(exceptions, QStringList());
    EXPECT_EQ(errorBoxes, QStringList());
    // The written row matches the file, including the 0 in Status1's second place, so the close
    // wrote back what was read and not defaults.
    EXPECT_EQ(setting(QStringLiteral("Ruang"), QStringLiteral("Ruang1")), QStringLiteral("R101"));
    EXPECT_EQ(setting(QStringLiteral("Ruang"), QStringLiteral("Status1")),
              QStringLiteral("1011111"));

    // Left open, the same start tells of the missing store.
    window.reset();
    dm.reset();
    // With the window and dm gone, start() builds a fresh pair in the same folder and uses the
    // settings the close just wrote.
    start();
    // On a normal start the missing store is reported once.
    EXPECT_EQ(exceptions.size(), 1);
    EXPECT_TRUE(exceptions.value(0).contains(QStringLiteral("Kiv.db3")))
        << exceptions.value(0).toStdString();
}

// Nothing paints a window that no display shows; its start-up (which may
// open the port and start automatic mode) does not wait for a frame.
TEST_F(MonitorWindowTest, AWindowNoDisplayShowsStillStartsUp)
{
    // The window gets WA_DontShowOnScreen, so no paint ever comes; start() still waits for
    // firstRun() to turn false.
    onScreen = false;
    start();
    EXPECT_FALSE(window->firstRun());
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("v.")));
}

TEST_F(MonitorWindowTest, TheCalendarPageIsBuiltWhenItsTabIsFirstShown)
{
    start();
    auto *tab = control<QWidget>("Calendar_ts");
    auto *pages = control<QTabWidget>("mon_pgc");
    // Before the tab is first shown, no CalendarPage exists under it.
    EXPECT_EQ(tab->findChild<CalendarPage *>(), nullptr);
    pages->setCurrentWidget(tab);
    ASSERT_EQ(tab->findChildren<CalendarPage *>().size(), 1);
    EXPECT_TRUE(tab->findChild<CalendarPage *>()->isVisible());
    // Switching away and back must not build a second page.
    pages->setCurrentIndex(0);
    pages->setCurrentWidget(tab);
    EXPECT_EQ(tab->findChildren<CalendarPage *>().size(), 1);
}

TEST_F(MonitorWindowTest, TodaysTimetableComesFromItsDateFile)
{
    // The settings' own room is Umum. The date file for the clock's day, 2019-12-14, names another
    // room, and that one is expected.
    writeSettings("[Ruang]\nRuang1=Umum\nDrs1=90\nStatus1=1111111\n");
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Timetables")));
    QFile today(folder.filePath(QStringLiteral("Timetables/2019-12-14.ini")));
    ASSERT_TRUE(today.open(QIODevice::WriteOnly));
    today.write("[Ruang]\r\nRuang1=Lab Ujian\r\nDrs1=60\r\nAwl1=11:00:00\r\nStatus1=1111111\r\n");
    today.close();
    start();
    ASSERT_GE(table().rowCount(), 1);
    EXPECT_EQ(table().row(0).ruang, QStringLiteral("Lab Ujian"));
    EXPECT_EQ(control<QLabel>("Systembar1_Jadwal")->text(), QStringLiteral("Jadwal: 2019-12-14"));
    EXPECT_NE(control<QWidget>("Calendar_ts"), nullptr);
    // The close leaves the settings' own timetable as it was.
    ASSERT_TRUE(window->close());
    QFile settings(settingsFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(settings.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("Ruang1=Umum"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("Lab Ujian"))) << written.toStdString();
}

// "[Web] Enable=1": the program's status page answers with the timetable the
// window runs, and the first start keeps a token for other computers.
TEST_F(MonitorWindowTest, TheStatusPageTellsWhatTheProgramRuns)
{
    // listen() with no port given picks a free one. It is closed again so the status server can
    // bind to it.
    QTcpServer probe; // a port that is free now
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    writeSettings("[Ruang]\nRuang1=Lab Komputer 1\nDrs1=90\nAwl1=11:00:00\nStatus1=1111111\n"
                  "[Web]\nEnable=1\nPort=" +
                  QByteArray::number(port) + "\n");
    start();
    ASSERT_NE(dm->statusServer(), nullptr);
    EXPECT_EQ(dm->statusServer()->port(), port);
    // The first start with Enable=1 writes a 32-character Token to [Web].
    EXPECT_EQ(setting(QStringLiteral("Web"), QStringLiteral("Token")).size(), 32);

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(client.waitForConnected(5000));
    // Connection: close lets the server end the stream, which is one of the two ways the wait
    // below ends.
    client.write("GET /api/status HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    // Each poll appends whatever has arrived. The wait ends when the socket is unconnected, or
    // when a blank line is followed by a body that starts with { and ends with }.
    ASSERT_TRUE(waitFor(
        [&] {
            answer += client.readAll();
            return client.state() == QAbstractSocket::UnconnectedState ||
                   (answer.contains("\r\n\r\n{") && answer.endsWith("}"));
        },
        10000))
        << answer.toStdString();
    // The body starts after the first blank line; the +4 skips the CRLFCRLF itself.
    const QByteArray body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    const QJsonObject status = QJsonDocument::fromJson(body).object();
    // toBool(true) makes a missing key read as true, so only an explicit false passes.
    EXPECT_EQ(status.value("automatic").toBool(true), false) << body.toStdString();
    const QJsonArray rooms = status.value("rooms").toArray();
    ASSERT_FALSE(rooms.isEmpty()) << body.toStdString();
    EXPECT_EQ(rooms[0].toObject().value("name").toString(), QStringLiteral("Lab Komputer 1"));
    EXPECT_EQ(rooms[0].toObject().value("start").toString(), QStringLiteral("11:00"));
    // No date file exists, so the source is the settings' general timetable.
    EXPECT_EQ(status.value("source").toString(), QStringLiteral("Jadwal: umum"));
}

// The language box shows the settings' choice and writes a new one at once;
// it applies at the next start, and says so.
TEST_F(MonitorWindowTest, TheLanguageBoxWritesTheChoiceForTheNextStart)
{
    writeSettings("[Misc]\nLanguage=en\n");
    start();
    auto *box = control<QComboBox>("misc_cbx_Language");
    EXPECT_EQ(box->currentData().toString(), QStringLiteral("en"));
    EXPECT_EQ(box->currentText(), QStringLiteral("English"));
    // findData looks up the item by its data code, not by the name shown.
    const int indonesian = box->findData(QStringLiteral("id"));
    ASSERT_GE(indonesian, 0);
    EXPECT_EQ(box->itemText(indonesian), QStringLiteral("Bahasa Indonesia"));
    box->setCurrentIndex(indonesian);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
    // emitted by hand to run the handler.
    emit box->activated(indonesian);
    // The choice is in the file at once, before any close.
    EXPECT_EQ(setting(QStringLiteral("Misc"), QStringLiteral("Language")), QStringLiteral("id"));
    // Only the label's presence is checked, not its wording.
    EXPECT_FALSE(control<QLabel>("misc_lbl_Language")->text().isEmpty());
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join(QLatin1Char('\n')).toStdString();
}

// A language the program does not know is told once the window stands and
// the window speaks Indonesian.
TEST_F(MonitorWindowTest, AnUnknownLanguageIsToldAndIndonesianIsShown)
{
    // fr is not offered: the box falls back to id, and a single exception naming Language is
    // raised.
    writeSettings("[Misc]\nLanguage=fr\n");
    start();
    EXPECT_EQ(control<QComboBox>("misc_cbx_Language")->currentData().toString(),
              QStringLiteral("id"));
    ASSERT_EQ(exceptions.size(), 1) << exceptions.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(exceptions[0].contains(QStringLiteral("Language"))) << exceptions[0].toStdString();
}

// The status page switched on, moved and off from the Konfigurasi page: each
// change is in the settings file at once and the page follows it; the link
// for the exam office carries the token; a bad port or address is refused
// and nothing is written.
TEST_F(MonitorWindowTest, TheStatusPageIsSwitchedOnMovedAndOffFromItsSettingsTab)
{
    // Both probes listen at the same time so the two ports differ, then both close to free them.
    QTcpServer probe; // two ports that are free now
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    QTcpServer probe2;
    ASSERT_TRUE(probe2.listen(QHostAddress::LocalHost));
    const quint16 first = probe.serverPort();
    const quint16 second = probe2.serverPort();
    probe.close();
    probe2.close();
    start();
    EXPECT_EQ(dm->statusServer(), nullptr);
    auto *enable = control<QCheckBox>("web_ckb_Enable");
    auto *port = control<QLineEdit>("web_ed_Port");
    auto *bind = control<QLineEdit>("web_ed_Bind");
    auto *link = control<QLineEdit>("web_ed_Link");
    auto *copy = control<QPushButton>("web_btn_Copy");
    EXPECT_FALSE(enable->isChecked());
    EXPECT_EQ(port->text(), QStringLiteral("8080"));
    EXPECT_EQ(bind->text(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(copy->isEnabled());

    // setText does not emit editingFinished, so the test emits it. The port is set before
    // switching on, so the server starts on first.
    port->setText(QString::number(first));
    emit port->editingFinished();
    enable->click();
    ASSERT_NE(dm->statusServer(), nullptr);
    EXPECT_EQ(dm->statusServer()->port(), first);
    EXPECT_EQ(setting(QStringLiteral("Web"), QStringLiteral("Enable")), QStringLiteral("1"));
    const QString token = setting(QStringLiteral("Web"), QStringLiteral("Token"));
    ASSERT_EQ(token.size(), 32);
    // The link is made from the bind address, the port and the token.
    EXPECT_EQ(link->text(), QStringLiteral("http://127.0.0.1:%1/?token=%2").arg(first).arg(token));
    EXPECT_TRUE(copy->isEnabled());
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link->text());

    // Moving the port while the server is on restarts it on second and keeps the same token.
    port->setText(QString::number(second));
    emit port->editingFinished();
    ASSERT_NE(dm->statusServer(), nullptr);
    EXPECT_EQ(dm->statusServer()->port(), second);
    EXPECT_EQ(setting(QStringLiteral("Web"), QStringLiteral("Port")), QString::number(second));
    EXPECT_EQ(setting(QStringLiteral("Web"), QStringLiteral("Token")), token);

    // Each bad address is refused: Bind in the file stays 127.0.0.1. The link still shows what was
    // typed, and Copy is disabled so it cannot be copied.
    for (const char *badBind : {"sekolah", "300.1.1.1"}) {
        bind->setText(QString::fromLatin1(badBind));
        emit bind->editingFinished();
        EXPECT_EQ(setting(QStringLiteral("Web"), QStringLiteral("Bind")),
                  QStringLiteral("127.0.0.1"))
            << badBind;
        EXPECT_TRUE(link->text().contains(QString::fromLatin1(badBind))) << badBind;
        EXPECT_FALSE(copy->isEnabled()) << badBind;
    }
    // Bind is put back first so that only the port is bad. Port 0 is refused: the file keeps
    // second and the server stays there.
    bind->setText(QStringLiteral("127.0.0.1"));
    port->setText(QStringLiteral("0"));
    emit port->editingFinished();
    EXPECT_EQ(setting(QStringLiteral("Web"), QStringLiteral("Port")), QString::number(second));
    ASSERT_NE(dm->statusServer(), nullptr);
    EXPECT_EQ(dm->statusServer()->port(), second);

    // The port box is put back before the click that stops the server and writes Enable=0.
    port->setText(QString::number(second));
    enable->click();
    EXPECT_EQ(dm->statusServer(), nullptr);
    EXPECT_EQ(setting(QStringLiteral("Web"), QStringLiteral("Enable")), QStringLiteral("0"));
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join(QLatin1Char('\n')).toStdString();
}

// The trial timetables are one visible arrow away, and the tooltip names them.
TEST_F(MonitorWindowTest, SetAllShowsThatItHasAMenu)
{
    start();
    auto *setAll = control<QToolButton>("m1_btn_Awl");
    // Set All owns the trial menu and shows the split arrow of MenuButtonPopup.
    EXPECT_EQ(setAll->menu(), control<QMenu>("SetTime_pmnu"));
    EXPECT_EQ(setAll->popupMode(), QToolButton::MenuButtonPopup);
    for (const char *item : {"Now-2", "Now-00", "Now-15", "Now-04"})
        EXPECT_TRUE(setAll->toolTip().contains(QLatin1String(item))) << item;
    EXPECT_EQ(setAll->contextMenuPolicy(), Qt::CustomContextMenu); // the right click stays
}

TEST_F(MonitorWindowTest, SetAllWithATypedTimeStartsTheActiveRoomsAndClearsEveryDuration)
{
    // Three rooms: rows 0 and 2 are active, and row 1 is inactive through its leading 0.
    writeSettings("[Ruang]\nRuang1=R101\nDrs1=90\nAwl1=07:00:00\nStatus1=1111111\n"
                  "Ruang2=R102\nDrs2=60\nAwl2=08:00:00\nStatus2=0111111\n"
                  "Ruang3=R103\nDrs3=45\nAwl3=08:00:00\nStatus3=1111111\n");
    start();
    auto *box = control<QLineEdit>("me_jam");
    box->setFocus();
    // Typing from position 0 fills the mask's digits around the colon, so 0730 shows as 07:30.
    box->setCursorPosition(0);
    QTest::keyClicks(box, QStringLiteral("0730"));
    EXPECT_EQ(window->meJamText(), QStringLiteral("07:30"));
    QTest::mouseClick(control<QToolButton>("m1_btn_Awl"), Qt::LeftButton);

    EXPECT_TRUE(errorBoxes.isEmpty());
    // Active rows take 07:30; inactive row 1 keeps 08:00.
    EXPECT_EQ(table().row(0).w_awl, TimeOfDay::fromHms(7, 30));
    EXPECT_EQ(table().row(1).w_awl, TimeOfDay::fromHms(8, 0)); // inactive: start kept
    EXPECT_EQ(table().row(2).w_awl, TimeOfDay::fromHms(7, 30));
    // Every row loses its duration, the inactive one too, so no end time shows in column 8.
    for (int i = 0; i < table().rowCount(); ++i)
        EXPECT_FALSE(table().row(i).drs.has_value()) << i;
    EXPECT_EQ(dm->kiv_ds().index(0, 4).data().toString(), QStringLiteral("07:30"));
    EXPECT_EQ(dm->kiv_ds().index(0, 8).data().toString(), QString());
}

TEST_F(MonitorWindowTest, TheNowMenuItemsGiveTheTrialTimetables)
{
    // No Drs or Awl keys here; the trial items fill them in.
    writeSettings("[Ruang]\nRuang1=R101\nStatus1=1111111\nRuang2=R102\nStatus2=0111111\n"
                  "Ruang3=R103\nStatus3=1111111\n");
    start();
    auto *menu = control<QMenu>("SetTime_pmnu");
    QStringList captions;
    for (QAction *item : menu->actions())
        captions << item->text();
    // The actions keep the menu's order. Object names differ from captions: Now01 is the item
    // captioned Now-00.
    EXPECT_EQ(captions, (QStringList{"Now-2", "Now", "Now-00", "Now-15", "Now-04"}));

    // 10:00:40, "Now-00": start 10:01, durations 1, 2 for the active rooms.
    control<QAction>("Now01")->trigger();
    EXPECT_EQ(table().row(0).w_awl, TimeOfDay::fromHms(10, 1));
    EXPECT_EQ(table().row(0).drs, 1);
    EXPECT_FALSE(table().row(1).drs.has_value());
    EXPECT_EQ(table().row(2).w_awl, TimeOfDay::fromHms(10, 1));
    EXPECT_EQ(table().row(2).drs, 2);
    // Row 2's end is its 10:01 start plus 2 minutes, which gives 10:03. Inactive row 1 gets no
    // duration.
    EXPECT_EQ(dm->kiv_ds().index(2, 8).data().toString(), QStringLiteral("10:03"));

    // "Now-15": start 09:44, fifteen-minutes-left marks at 10:01 and 10:02.
    control<QAction>("Set_mnu_15")->trigger();
    EXPECT_EQ(table().row(0).w_awl, TimeOfDay::fromHms(9, 44));
    EXPECT_EQ(dm->kiv_ds().index(0, 6).data().toString(), QStringLiteral("10:01"));
    EXPECT_EQ(dm->kiv_ds().index(2, 6).data().toString(), QStringLiteral("10:02"));
    EXPECT_TRUE(exceptions.isEmpty());
}

// The window's volume controls follow the data module's volume rows, so the
// rule that runs is the one VolumeControl's own tests check.
TEST_F(MonitorWindowTest, VolumeClicksGoThroughTheVolumeRows)
{
    // 0.29f lies just below 0.29, so the master row reads 28 as its value and on its wheel.
    masterLevel = 0.29f;
    start();
    const VolumeRows &rows = dm->volume().volumeRows();
    EXPECT_EQ(rows.value(VolumeRows::Master), 28);
    EXPECT_EQ(rows.wheel(VolumeRows::Master), 28);

    // Zone row 5 steps from 10 to 15. VolumeRows and the vol_pW5 wheel both show it, and nothing
    // is sent to the endpoint.
    window->volumeRows()[5].upDown->stepUp();
    EXPECT_EQ(rows.value(5), 15);
    EXPECT_EQ(rows.wheel(5), 15);
    EXPECT_EQ(control<TProgressWheel>("vol_pW5")->position(), 15);
    EXPECT_TRUE(endpoint->levelsSet.isEmpty()); // a zone row changes no output level

    // Thirty steps go well past 100 from 28; the row stops at 100, and 100 is the last level sent.
    for (int i = 0; i < 30; ++i) // held at the row's maximum
        window->volumeRows()[0].upDown->stepUp();
    EXPECT_EQ(control<QLineEdit>("vol_ed0")->text(), QStringLiteral("100"));
    EXPECT_EQ(rows.value(VolumeRows::Master), 100);
    EXPECT_EQ(endpoint->levelsSet.last(), 100);

    // Another program turned the output down; the master wheel's click shows it.
    endpoint->level = 0.35f;
    // A click on the master wheel reads the endpoint again: 0.35f is just below 0.35, so 34 shows.
    QTest::mouseClick(control<TProgressWheel>("vol_pw0"), Qt::LeftButton);
    EXPECT_EQ(control<QLineEdit>("vol_ed0")->text(), QStringLiteral("34"));
    EXPECT_EQ(control<TProgressWheel>("vol_pw0")->position(), 34);
    EXPECT_EQ(rows.value(VolumeRows::Master), 34);
}

TEST_F(MonitorWindowTest, ClosingWritesTheTimetableAndTheSettingsBack)
{
    // Port 2 is in the file; the test moves it to 4 at 9600 through dm before the close.
    writeSettings("[ComPort]\nPort=2\nBaudRate=38400\n[Ruang]\nRuang1=R101\nDrs1=90\n"
                  "Awl1=07:30:00\nStatus1=1111111\n");
    masterLevel = 0.5f;
    start();
    auto &model = dm->kiv_ds();
    // Edits go through the model as the grid would send them: duration 45 on row 0, room Aula on
    // row 1, and its active check in column 2.
    ASSERT_TRUE(model.setData(model.index(0, 3), QStringLiteral("45"), Qt::EditRole));
    ASSERT_TRUE(model.setData(model.index(1, 1), QStringLiteral("Aula"), Qt::EditRole));
    ASSERT_TRUE(model.setData(model.index(1, 2), Qt::Checked, Qt::CheckStateRole));
    // Zone row 3 goes from 10 to 15. Master goes from 50 to 55 and is sent to the endpoint at
    // once.
    window->volumeRows()[3].upDown->stepUp();
    window->volumeRows()[0].upDown->stepUp(); // the master level applies at once
    auto *mp3 = control<QLineEdit>("dly_ed_mp3");
    mp3->selectAll();
    // Typing over the selected text replaces the Mp3 box with 7.
    QTest::keyClicks(mp3, QStringLiteral("7"));
    control<QCheckBox>("auto_ckb_Vol")->click();
    dm->setComPort(4, 9600);
    dm->nrComm1().setDevice(QStringLiteral("/dev/ttyUSB0")); // chosen in the port list

    // close() returns true once the settings are written.
    EXPECT_TRUE(window->close());

    EXPECT_FALSE(dm->nrComm1().isOpen());
    EXPECT_EQ(setting("Ruang", "Drs1"), QStringLiteral("45"));
    EXPECT_EQ(setting("Ruang", "Awl1"), QStringLiteral("07:30:00"));
    EXPECT_EQ(setting("Ruang", "Ruang2"), QStringLiteral("Aula"));
    // Checking column 2 set only the first status character; the other six are 0 for the new row.
    EXPECT_EQ(setting("Ruang", "Status2"), QStringLiteral("1000000"));
    EXPECT_EQ(setting("Ruang", "Ruang8"), QString());
    EXPECT_EQ(setting("ComPort", "Port"), QStringLiteral("4"));
    EXPECT_EQ(setting("ComPort", "BaudRate"), QStringLiteral("9600"));
    EXPECT_EQ(setting("ComPort", "Device"), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(setting("Delay", "Mp3"), QStringLiteral("7"));
    // Delays nobody touched are written with their defaults.
    EXPECT_EQ(setting("Delay", "Browser"), QStringLiteral("0"));
    EXPECT_EQ(setting("Delay", "Com_TX"), QStringLiteral("300"));
    EXPECT_EQ(setting("Speaker", "Vol_3"), QStringLiteral("15"));
    EXPECT_EQ(setting("Speaker", "Vol_8"), QStringLiteral("10"));
    EXPECT_EQ(setting("Speaker", "AutoVol"), QStringLiteral("1"));
    // 55 appears twice: once from the step, and once when the close sends the row's level again.
    EXPECT_EQ(endpoint->levelsSet, (QList<int>{55, 55}));
    EXPECT_TRUE(exceptions.isEmpty());
}

TEST_F(MonitorWindowTest, ASettingsFileThatCannotBeWrittenKeepsTheWindowOpen)
{
    start();
    // A folder where the file was: the atomic replace cannot put the file there.
    ASSERT_TRUE(QFile::remove(settingsFile()));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("kiv-monitor.ini")));

    // The write fails, so close() returns false, the window stays shown, and one exception reports
    // the failed write.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(exceptions.size(), 1);
    EXPECT_TRUE(exceptions[0].startsWith(QStringLiteral("Unable to write to ")))
        << exceptions[0].toStdString();
    // Even so, the port is not left open, and this close sends no master level to the endpoint.
    EXPECT_FALSE(dm->nrComm1().isOpen());
    EXPECT_TRUE(endpoint->levelsSet.isEmpty());
}

TEST_F(MonitorWindowTest, ClosingReleasesTheStartToggleAndAsksTheWorkerToStop)
{
    // Something pending, so the toggle stays down and a worker runs.
    writeSettings("[Ruang]\nRuang1=A\nDrs1=60\nAwl1=11:00:00\nStatus1=1111111\n");
    start();
    QStringList events;
    // The recorders connect before the click so that the whole order of signals is captured.
    QObject::connect(window.get(), &TFKiv::autoStopRequested, [&] { events << "stop"; });
    QObject::connect(window.get(), &TFKiv::autoToggled,
                     [&](bool down) { events << (down ? "on" : "off"); });
    // The toggle is enabled only while the link is open.
    window->setLinkOpen(true);
    auto *toggle = control<QPushButton>("Auto_spB_Start");
    toggle->click();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(toggle->isChecked());
    // The close asks the worker to stop before it releases the toggle: on, stop, off.
    EXPECT_EQ(events, (QStringList{"on", "stop", "off"}));
    // The worker has stopped by the time close() returns.
    EXPECT_FALSE(dm->automaticMode().workerRunning());
}

TEST_F(MonitorWindowTest, GateWheelsAndAllSendTheirCodes)
{
    start();
    QList<int> zones;
    int allOff = 0;
    QObject::connect(window.get(), &TFKiv::gateWheelClicked, [&](int zone) { zones << zone; });
    QObject::connect(window.get(), &TFKiv::allZonesOffClicked, [&] { ++allOff; });
    // Gate wheels send their zone numbers even while the link is closed; All stays disabled until
    // setLinkOpen(true).
    QTest::mouseClick(control<TProgressWheel>("Gate_pgBar3"), Qt::LeftButton);
    QTest::mouseClick(control<TProgressWheel>("Gate_pgBar8"), Qt::LeftButton);
    auto *all = control<QPushButton>("Shp_btn_All");
    EXPECT_FALSE(all->isEnabled());
    window->setLinkOpen(true);
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(zones, (QList<int>{3, 8}));
    EXPECT_EQ(allOff, 1);
}

TEST_F(MonitorWindowTest, EveryNamedControlExistsWithItsTexts)
{
    start();
    // Each name is looked up as any QObject, so actions and menus count as well as widgets; a
    // missing one is reported by its name.
    const char *const names[] = {"mon_pgc",
                                 "mon1_ts",
                                 "TabSheet3",
                                 "Info_ts",
                                 "m1_dbg",
                                 "Panel2",
                                 "Splitter2",
                                 "m1_pgc",
                                 "Systembar1",
                                 "lbl_jam",
                                 "lbl_NextTime",
                                 "ProgressWheel1",
                                 "Shp_pnl",
                                 "Gate_pgBar1",
                                 "Gate_pgBar2",
                                 "Gate_pgBar3",
                                 "Gate_pgBar4",
                                 "Gate_pgBar5",
                                 "Gate_pgBar6",
                                 "Gate_pgBar7",
                                 "Gate_pgBar8",
                                 "Shp_btn_All",
                                 "Auto_spB_Start",
                                 "Label1",
                                 "me_jam",
                                 "m1_btn_Awl",
                                 "SetTime_pmnu",
                                 "Now21",
                                 "set_mnu_Now",
                                 "Now01",
                                 "Set_mnu_15",
                                 "Set_mnu_04",
                                 "msg_dbg",
                                 "msg_dbNav",
                                 "msg_pgc",
                                 "msg2_mm",
                                 "msg2_pmnu",
                                 "msg2_mnu_Umumkan",
                                 "msg2_mnu_Clear",
                                 "hist_mm",
                                 "Com1_pgc",
                                 "Com1_nrDeviceBox",
                                 "Com_ckb",
                                 "Com1_spB_Start",
                                 "Com1_lvProperties",
                                 "Com1_mm",
                                 "com_pMnu",
                                 "Com_mnu_ReloadDevice",
                                 "Com_mnu_Config",
                                 "Com_mnu_ClearMemo",
                                 "erminalCopyMemo1",
                                 "PageControl2",
                                 "vol_pw0",
                                 "vol_ed0",
                                 "vol_ud0",
                                 "vol_pW1",
                                 "vol_ed1",
                                 "vol_ud1",
                                 "vol_pw2",
                                 "vol_ed2",
                                 "vol_ud2",
                                 "vol_pW3",
                                 "vol_pW4",
                                 "vol_pW5",
                                 "vol_pW6",
                                 "vol_pW7",
                                 "vol_pW8",
                                 "vol_ed8",
                                 "vol_ud8",
                                 "auto_ckb_Vol",
                                 "uti_pgc",
                                 "Brw_rg_Browser",
                                 "dly_ed_mp3",
                                 "dly_ud_mp3",
                                 "dly_ed_brw",
                                 "dly_ud_brw",
                                 "dly_ed_CTX",
                                 "dly_ud_CTX",
                                 "Sound_mm_List",
                                 "Info_pgc",
                                 "Info_DbGrid",
                                 "sys_pMnu",
                                 "sys_mnu_Refresh",
                                 "PageControl1",
                                 "info_mm",
                                 "info_mm2"};
    for (const char *name : names)
        EXPECT_NE(window->findChild<QObject *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(window->objectName(), QStringLiteral("FKiv"));
    EXPECT_EQ(dm->objectName(), QStringLiteral("DM"));

    auto tabs = [](QTabWidget *w) {
        QStringList t;
        for (int i = 0; i < w->count(); ++i)
            t << w->tabText(i);
        return t;
    };
    // The exam calendar sits between the configuration and the information.
    EXPECT_EQ(tabs(control<QTabWidget>("mon_pgc")),
              (QStringList{"Monitor 1", "Konfigurasi", "Kalender", "Info"}));
    EXPECT_EQ(tabs(control<QTabWidget>("m1_pgc")), QStringList{"Pesan"});
    EXPECT_EQ(tabs(control<QTabWidget>("msg_pgc")), (QStringList{"Pesan Instan", "Log"}));
    EXPECT_EQ(tabs(control<QTabWidget>("Com1_pgc")), QStringList{"Port-1"});
    EXPECT_EQ(tabs(control<QTabWidget>("PageControl2")), QStringList{"Vol. Speaker"});
    EXPECT_EQ(tabs(control<QTabWidget>("uti_pgc")),
              (QStringList{"Misc", "Halaman Status", "Bahasa", "Play List"}));
    // The tab text keeps "&&", Qt's escape for a literal ampersand in a label.
    EXPECT_EQ(tabs(control<QTabWidget>("Info_pgc")), QStringList{"Aplication && Memory"});
    EXPECT_EQ(tabs(control<QTabWidget>("PageControl1")), QStringList{"Note"});

    // The clock is the window's own and shows the time from the start; with
    // nothing in the timetable there is no next time to show.
    EXPECT_EQ(control<QLabel>("lbl_jam")->text(),
              TimeOfDay::fromQTime(clock.now().time()).longText());
    EXPECT_EQ(control<QLabel>("lbl_NextTime")->text(), QString());
    auto *start = control<QPushButton>("Auto_spB_Start");
    EXPECT_EQ(start->text(), QStringLiteral("Start"));
    EXPECT_EQ(start->toolTip(), QStringLiteral("Start Auto system"));
    EXPECT_TRUE(start->isCheckable());
    EXPECT_FALSE(start->icon().isNull());
    // Start stays disabled until the link is open.
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(control<QPushButton>("Com1_spB_Start")->text(), QStringLiteral("Off"));
    EXPECT_TRUE(control<QCheckBox>("Com_ckb")->isChecked());
    EXPECT_EQ(control<QCheckBox>("Com_ckb")->text(), QStringLiteral("Presented ports only"));
    auto *wheel = control<TProgressWheel>("ProgressWheel1");
    EXPECT_EQ(wheel->max(), 60);
    EXPECT_EQ(wheel->innerSize(), 40);
    EXPECT_FALSE(wheel->showText());
    EXPECT_EQ(wheel->size(), QSize(43, 35));
    for (int k = 1; k <= 8; ++k) {
        TProgressWheel *gate = window->gateWheel(k);
        EXPECT_EQ(gate->text(), QString::number(k));
        // Gates are 50 by 48 and 56 apart: gate 1 sits at x 2, and gate 8 at 2 + 7 × 56 = 394.
        EXPECT_EQ(gate->geometry(), QRect(2 + (k - 1) * 56, 2, 50, 48));
        EXPECT_EQ(gate->colorDoneMax(), QColor(0, 128, 0));
        EXPECT_EQ(gate->font().pixelSize(), 24);
    }
    // Com_TX's up-down steps by 100 up to 1000, the same bound the CTX box enforces.
    auto *ctx = control<TUpDown>("dly_ud_CTX");
    EXPECT_EQ(ctx->max(), 1000);
    EXPECT_EQ(ctx->increment(), 100);
    EXPECT_EQ(control<TUpDown>("vol_ud5")->increment(), 5);
    // Zone boxes are read-only and change only through their up-down.
    EXPECT_TRUE(control<QLineEdit>("vol_ed5")->isReadOnly());
    EXPECT_EQ(control<TProgressWheel>("vol_pw0")->text(), QStringLiteral("M"));
    EXPECT_EQ(control<TProgressWheel>("vol_pw0")->size(), QSize(89, 71));
    const QStringList note = control<QPlainTextEdit>("info_mm")->toPlainText().split('\n');
    ASSERT_EQ(note.size(), 15);
    EXPECT_EQ(note[0], QStringLiteral("n < 100 = Sebelum Waktu ujian dimulai"));
    EXPECT_EQ(note[8], QStringLiteral("160 = waktu ujian tinggal 4 menit "));
    EXPECT_EQ(note[14], QStringLiteral("204 = <sapa_waktu> Selamat Malam"));
}

TEST_F(MonitorWindowTest, InstantMessageMenuJoinsTheLinesAndClears)
{
    start();
    auto *memo = control<QPlainTextEdit>("msg2_mm");
    // Two lines in the memo.
    memo->setPlainText(QStringLiteral("Perhatian\nujian dimulai"));
    QStringList spoken;
    QObject::connect(window.get(), &TFKiv::instantMessageAnnounceRequested,
                     [&](const QString &t) { spoken << t; });
    control<QAction>("msg2_mnu_Umumkan")->trigger();
    // The lines are joined with nothing between them.
    EXPECT_EQ(spoken, QStringList{QStringLiteral("Perhatianujian dimulai")});
    control<QAction>("msg2_mnu_Clear")->trigger();
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

} // namespace
} // namespace kiv::test

namespace kiv::test {
namespace {

TEST_F(MonitorWindowTest, EditingInTheGrid)
{
    writeSettings("[Ruang]\nRuang1=R101\nDrs1=90\nAwl1=09:30:00\nStatus1=1111111\n");
    start();
    TimetableGrid *grid = control<TimetableGrid>("m1_dbg");
    auto &model = dm->kiv_ds();
    // checker stays alive for the whole test, so every model signal from the grid's edits is
    // checked.
    const auto checker = CheckModel(&model); // through the grid's edits, inserts and deletes
    grid->setFocus();

    // The start through its mask; Enter commits and moves on to the next cell.
    grid->setCurrentIndex(model.index(0, 4));
    // F2 opens the editor for the start column, whose mask is 09:99;_ with blanks shown as
    // underscores.
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = grid->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->inputMask(), QStringLiteral("09:99;_"));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("0745"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(table().row(0).w_awl, TimeOfDay::fromHms(7, 45));
    // After Enter the row holds 07:45 and the current cell has moved from column 4 to column 5.
    EXPECT_EQ(grid->currentIndex().column(), 5);

    // A duration that does not convert is reported; the row keeps its value.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor
    ASSERT_EQ(grid->findChild<QLineEdit *>(), nullptr);
    grid->setCurrentIndex(model.index(0, 3));
    QTest::keyClick(grid, Qt::Key_F2);
    editor = grid->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // The duration editor shows 90 as three digits, 090.
    EXPECT_EQ(editor->text(), QStringLiteral("090"));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The bad text is reported without a file or key, and drs stays 90.
    EXPECT_EQ(exceptions, QStringList{QStringLiteral("'abc' is not a valid integer value.")});
    EXPECT_EQ(table().row(0).drs, 90);

    // Down on the last of eight rooms: a ninth has no zone and is refused.
    grid->setCurrentIndex(model.index(7, 1));
    // Row 7 is the eighth room. Down there and Insert each raise the room-limit box once, two in
    // all.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(table().rowCount(), 8);
    EXPECT_EQ(errorBoxes, QStringList{ScheduleGridModel::RoomLimitText()});
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(table().rowCount(), 8);
    EXPECT_EQ(errorBoxes.size(), 2);

    // Ctrl+Delete asks first; refused, nothing goes.
    int asked = 0;
    bool answer = false;
    // The confirmation counts its calls and returns answer, so the first Ctrl+Delete is refused
    // and the second accepted.
    grid->setDeleteConfirmation([&] {
        ++asked;
        return answer;
    });
    grid->setCurrentIndex(model.index(2, 1));
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(table().rowCount(), 8);
    answer = true;
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(table().rowCount(), 7);
    // The row numbered 3 went, so row 2 now holds room number 4; the remaining rows keep their
    // numbers.
    EXPECT_EQ(table().row(2).no, 4);
    // Deleted at once in the file too: room 3 is empty, room 4 keeps its zone.
    EXPECT_EQ(setting("Ruang", "Ruang3"), QString());
    EXPECT_EQ(setting("Ruang", "Ruang1"), QStringLiteral("R101"));

    // With seven rooms, Down on the last row appends one; left untouched it is
    // dropped again.
    grid->setCurrentIndex(model.index(6, 1));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(table().rowCount(), 8);
    EXPECT_FALSE(table().row(7).no.has_value());
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(table().rowCount(), 7);
}

TEST_F(MonitorWindowTest, AMissingMessageStoreIsToldOnceAndTheRestWorks)
{
    // Nothing creates Kiv.db3 before start().
    withMessageStore = false;
    start();
    // The operator comes back to the window twice more.
    window->FormActivate();
    window->FormActivate();
    // Still one exception after two more activations; it names the store's path and the msg table.
    ASSERT_EQ(exceptions.size(), 1);
    EXPECT_TRUE(exceptions[0].contains(folder.filePath(QStringLiteral("Kiv.db3"))));
    EXPECT_TRUE(exceptions[0].contains(QStringLiteral("msg")));
    EXPECT_EQ(table().rowCount(), 8); // the timetable loaded all the same
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("Kiv.db3")))); // never created
}

TEST_F(MonitorWindowTest, AutomaticVolumeUsesTheWindowsRowForTheOpenZones)
{
    start();
    // Row 2 is set to 55 and master to 30 before automatic volume is switched on.
    window->volumeRows()[2].upDown->setPosition(55);
    window->volumeRows()[0].upDown->setPosition(30);
    control<QCheckBox>("auto_ckb_Vol")->click();
    // The parsed status line marks zones 1 and 2 as open.
    dm->nrComm1().Com_ParseStatusLine(QStringLiteral("[12------]"));
    // Cleared so that only the adjustment's level is seen.
    endpoint->levelsSet.clear();
    dm->volume().Vol_AutoAjust();
    EXPECT_EQ(endpoint->levelsSet, QList<int>{55}); // two zones open: row 2
    // With automatic volume off, the adjustment falls back to the master row's 30.
    control<QCheckBox>("auto_ckb_Vol")->click();
    dm->volume().Vol_AutoAjust();
    EXPECT_EQ(endpoint->levelsSet, (QList<int>{55, 30})); // off: the master row
}

} // namespace
} // namespace kiv::test
