/*
 * Drives the monitor window's message page end to end under Google Test: each case writes a
 * message store (and, where needed, a settings file, sound files or a script standing in for the
 * browser) into the fixture's folder, starts the window, then acts through the grid, its pop-up
 * menu, the instant-message box and the database navigator. Results are read back through the
 * table model, the navigator's data set, the sound list, the store file queried with sqlite, and
 * the exceptions the fixture collects. Playback and "Umumkan" go through the operator playback
 * object and the shared announcer, so several cases hold an automatic announcement on a promise to
 * show the operator's command queuing behind it. The store must exist before start(), and page()
 * and model() are usable only after it.
 */
#include "AnnounceFixtures.h"
#include "ModelChecker.h"
#include "MonitorWindowFixture.h"
#include "PulseAudioServer.h"

#include "announce/Announcer.h"
#include "announce/Delays.h"
#include "announce/MessageTableModel.h"
#include "announce/SoundList.h"
#include "app/MessageNavDataSet.h"
#include "app/MessagePage.h"
#include "app/OperatorPlayback.h"
#include "app/RadioGroup.h"
#include "automatic/AutomaticMode.h"
#include "widgets/qor_dbNavigator.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <future>
#include <thread>

namespace kiv::test {

namespace {

// Answers the navigator bar's questions in place of the operator.
class AnsweringPrompts : public Tqor_NavPrompts
{
public:
    // Keeps a reference, so the list must outlive this object; in the cases the list lives on the
    // test's stack while the navigator owns the prompts.
    explicit AnsweringPrompts(QStringList &asked) : m_asked(asked) {}
    // Records each question's text and returns whatever `answer` holds at that moment, so a case
    // can switch from No to Yes between two clicks and count the questions by the list's size.
    QMessageBox::StandardButton Ask(QWidget *, QMessageBox::Icon, const QString &,
                                    const QString &text, QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton) override
    {
        m_asked << text;
        return answer;
    }
    // Empty, so any beep from the navigator has no effect during the run.
    void Beep() override {}

    // With the default No, a delete that asks first leaves the row in place.
    QMessageBox::StandardButton answer = QMessageBox::No;

private:
    QStringList &m_asked;
};

// Builds on the monitor window fixture (folder, clock, dm, window, control<>, waitFor,
// writeSettings, start and the exceptions list) with helpers aimed at the message page.
class MessagePageTest : public MonitorWindowTest
{
protected:
    // The start-up measures the processor over the clock's sleeps: they pass
    // at once.
    MessagePageTest() { clock.setAutoAdvance(true); }

    // The store and the sound folder exist before the window starts, as the
    // operator's copies do.
    void createStore(const QString &rows = QString())
    {
        // `rows` is SQL run into the new store after its table is made; besides INSERTs it can
        // carry other statements, such as the trigger used by the failing-post case.
        CreateMessageStore(folder.path(), rows);
        ASSERT_TRUE(QDir().mkpath(soundDir()));
    }

    // Message rows name their sound files relative to this folder: a row with sfile 'lima.mp3'
    // plays soundDir()/lima.mp3.
    QString soundDir() const { return folder.filePath(QStringLiteral("Sound")); }

    // Looked up among dm's children on every call, so it works only once start() has built the
    // window.
    MessagePage &page() const
    {
        auto *found = dm->findChild<MessagePage *>();
        EXPECT_NE(found, nullptr);
        return *found;
    }

    // The model shared by the grid, the navigator's data set and the column lookups below.
    MessageTableModel &model() const { return dm->msg_zq_(); }

    // The menu's command, then the window's loop until the playback it
    // started has ended.
    void playAndWait(const char *action)
    {
        // Triggering only starts the command; the wait lasts up to 60 s and, through ASSERT, ends
        // the calling case at once if playback never stops.
        control<QAction>(action)->trigger();
        ASSERT_TRUE(waitFor([this] { return !page().operatorPlayback().isPlaying(); }, 60000));
    }

    // Column numbers come from the model by field name, so the cases do not depend on the table's
    // column order.
    int column(const char *field) const { return model().columnOf(QLatin1String(field)); }

    // Puts the grid on the message with this number.
    void selectMessage(qint64 id)
    {
        // Searches by the id value rather than by row position, because the grid shows rows in id
        // order while the store keeps them in recno order; the first match wins and the msg cell
        // becomes current.
        for (int row = 0; row < model().rowCount(); ++row) {
            if (model().data(model().index(row, column("id"))).toLongLong() == id) {
                control<QTableView>("msg_dbg")->setCurrentIndex(model().index(row, column("msg")));
                return;
            }
        }
        // FAIL() returns from this helper only; the calling case goes on with whatever row was
        // current before.
        FAIL() << "no message " << id;
    }

    // Reads the file straight from disk, ordered by recno, so it shows what was posted and not
    // what the grid holds; rows come back as "a|b|c\n", e.g. "1|100|Mulai\n" for the defaults.
    QString dbRows(const QString &columns = QStringLiteral("id, wkt, msg")) const
    {
        return RunSqlite(folder.filePath(QStringLiteral("Kiv.db3")),
                         QStringLiteral("SELECT %1 FROM msg ORDER BY recno;").arg(columns));
    }

    // A browser program that writes down its arguments.
    QString recordingBrowser()
    {
        // The script writes each argument on its own line to a temporary file and then renames it
        // to "browser.sh.args" beside itself ($0), so a reader polling for that name never sees it
        // half written.
        const QString script = folder.filePath(QStringLiteral("browser.sh"));
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n");
        file.close();
        // Without the owner's execute bit the window could not launch the script as a program.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return script;
    }

    // Polls up to 10 s; on timeout the fixed text is returned so the comparing EXPECT shows why it
    // failed instead of an empty string.
    QString recordedArguments()
    {
        QFile file(folder.filePath(QStringLiteral("browser.sh.args")));
        if (!waitFor([&] { return file.exists(); }, 10000))
            return QStringLiteral("<browser not started>");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    void startWithRecordingBrowser()
    {
        // Host is the start of the address handed to the browser (every expected address begins
        // with it); the radio group exists only after start(), so the choice of browser is set
        // afterwards.
        writeSettings("[TTS]\nHost=http://tts.test\nBrowser=" + recordingBrowser().toUtf8() + "\n");
        start();
        control<TRadioGroup>("Brw_rg_Browser")
            ->setItemIndex(2); // IExplorer: the program of the settings
    }
};

TEST_F(MessagePageTest, GridShowsTheFiveColumnsAndThePopUpMenu)
{
    // recno 1 holds id 2 and recno 2 holds id 1, so the first grid row showing id 1 proves the
    // grid orders by id, not by recno.
    createStore("INSERT INTO msg VALUES (1, 2, 100, 'Ujian dimulai', 'mulai.mp3', 4);\n"
                "INSERT INTO msg VALUES (2, 1, 99, 'Selamat datang', '<SAPA_WAKTU>', -1);\n");
    start();
    ASSERT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
    QTableView *grid = control<QTableView>("msg_dbg");
    QHeaderView *header = grid->horizontalHeader();
    const struct
    {
        const char *field;
        const char *title;
        int width;
    } expected[] = {{"id", "No", 33},
                    {"wkt", "Waktu", 44},
                    {"msg", "Pesan", 405},
                    {"sfile", "File", 200},
                    {"mp3time", "Mp3Time", 55}};
    // Counts the expected visual position 0 to 4 in the table's order; recno, though a field of
    // the table, must be hidden and take no position.
    int visual = 0;
    for (const auto &e : expected) {
        const int c = column(e.field);
        EXPECT_EQ(header->visualIndex(c), visual++) << e.field;
        EXPECT_EQ(model().headerData(c, Qt::Horizontal).toString(), QLatin1String(e.title));
        // The designed width, unless the title needs more ("Mp3Time" in 55).
        EXPECT_EQ(header->sectionSize(c), std::max(e.width, header->sectionSizeHint(c))) << e.field;
        EXPECT_GE(header->sectionSize(c), e.width) << e.field;
        EXPECT_FALSE(grid->isColumnHidden(c)) << e.field;
    }
    EXPECT_TRUE(grid->isColumnHidden(column("recno")));
    // In id order: message 1 first.
    EXPECT_EQ(model().data(model().index(0, column("msg"))).toString(), "Selamat datang");
    // Double-clicking a cell must open its editor.
    EXPECT_TRUE(grid->editTriggers() & QAbstractItemView::DoubleClicked);

    // Each entry is flattened to "objectName=text/data", separators to "-", so order, captions and
    // the data numbers 0 to 4 are compared in one list.
    QStringList items;
    for (QAction *a : page().msg1_pmnu()->actions())
        items << (a->isSeparator()
                      ? QStringLiteral("-")
                      : a->objectName() + "=" + a->text() + "/" + a->data().toString());
    EXPECT_EQ(items, (QStringList{"msg1_mnu_Play=Play Sound File/0",
                                  "msg1_mnu_PlayM=Play Sound Files (M)/1",
                                  "msg1_mnu_Umumkan=Umumkan/2", "-", "msg1_mnu_File=Load File/3",
                                  "-", "msg1_mnu_Renum=Renum Message/4"}));
    // The navigator drives the page's data set, which starts in browse mode with nothing pending.
    EXPECT_EQ(control<Tqor_DBNavigator>("msg_dbNav")->dataSource(), &page().msg_ds());
    EXPECT_EQ(page().msg_ds().State(), Tqor_NavDataSet::dsBrowse);
}

TEST_F(MessagePageTest, PlayingOneMessageAndOneCodeIntoTheSoundServer)
{
    KIV_REQUIRE_PULSEAUDIO();
    // Three rows share code 150; the row with id 3 sits at recno 2 and plays bel.mp3, which is
    // what selectMessage(3) below picks.
    createStore("INSERT INTO msg VALUES (1, 1, 150, 'Lima belas menit', 'lima.mp3', 1);\n"
                "INSERT INTO msg VALUES (2, 3, 150, 'Harap diperiksa', 'bel.mp3', 1);\n"
                "INSERT INTO msg VALUES (3, 2, 150, 'Sekali lagi', 'lima.mp3', 1);\n"
                "INSERT INTO msg VALUES (4, 4, 100, 'Mulai', 'bel.mp3', 1);\n");
    MakeSpeechMp3(soundDir() + "/lima.mp3", QStringLiteral("lima belas menit"));
    MakeToneMp3(soundDir() + "/bel.mp3", 0.5, 880);
    start();

    // Counts the firings of a 20 ms timer on the window's thread; any count above zero shows the
    // event loop ran while the file played.
    int ticks = 0;
    QTimer clockDisplay;
    QObject::connect(&clockDisplay, &QTimer::timeout, [&] { ++ticks; });
    clockDisplay.start(20);

    selectMessage(3);
    playAndWait("msg1_mnu_Play");
    EXPECT_EQ(dm->soundList().lines(), QStringList{"bel.mp3"});
    EXPECT_GT(ticks, 0) << "the window handled no events while the file played";
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();

    // All of code 150, in number order, whichever of them is selected.
    ticks = 0;
    selectMessage(2);
    // With id 2 selected (code 150) the list is every code-150 row by id: id 1 lima.mp3, id 2
    // lima.mp3, id 3 bel.mp3; id 4 with code 100 is left out.
    playAndWait("msg1_mnu_PlayM");
    EXPECT_EQ(dm->soundList().lines(), (QStringList{"lima.mp3", "lima.mp3", "bel.mp3"}));
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
}

TEST_F(MessagePageTest, AnUnplayableFileReachesTheErrorBoxAndTheProgramGoesOn)
{
    KIV_REQUIRE_PULSEAUDIO();
    createStore("INSERT INTO msg VALUES (1, 1, 7, 'Rusak', 'rusak.mp3', 1);\n"
                "INSERT INTO msg VALUES (2, 2, 7, 'Kosong', '', 0);\n");
    // 4096 bytes of 'x' cannot be decoded as audio, so playing the file must fail inside the
    // player.
    QFile broken(soundDir() + "/rusak.mp3");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    start();

    selectMessage(1);
    playAndWait("msg1_mnu_Play");
    // Exactly one report: the failure must not be raised twice nor swallowed.
    ASSERT_EQ(exceptions.size(), 1);
    EXPECT_GT(exceptions[0].size(), 1);
    EXPECT_TRUE(exceptions[0].endsWith('.')) << exceptions[0].toStdString();
    EXPECT_TRUE(exceptions[0].contains(QStringLiteral("rusak.mp3"))) // names the file
        << exceptions[0].toStdString();
    EXPECT_EQ(dm->soundList().lines(), QStringList{"rusak.mp3"}); // kept what it held

    // The next command works: a message without a sound entry plays nothing.
    selectMessage(2);
    playAndWait("msg1_mnu_Play");
    // An empty sfile leaves the sound list empty, and no second report follows.
    EXPECT_TRUE(dm->soundList().lines().isEmpty());
    EXPECT_EQ(exceptions.size(), 1);
}

TEST_F(MessagePageTest, OperatorPlaybackWaitsForAnAutomaticAnnouncement)
{
    // The message has no sound file, so the operator's command only touches the sound list and
    // finishes quickly once it gets its turn.
    createStore("INSERT INTO msg VALUES (1, 1, 7, 'Tanpa suara', '', 0);\n");
    start();
    selectMessage(1);

    // An automatic announcement plays its list until the window, waiting,
    // lets it finish.
    std::promise<void> mayFinish;
    std::promise<void> holding;
    QStringList listWhenReleasing;
    // The job runs off the test's thread: it fills the list, signals that it holds the announcer,
    // then blocks until released.
    dm->announcer().submit(Announcer::Origin::Automatic, [&](Interrupt &) {
        dm->soundList().setLines({"otomatis.mp3"});
        holding.set_value();
        mayFinish.get_future().wait();
        listWhenReleasing = dm->soundList().lines();
        return true;
    });
    // Only after this does the announcement surely hold the announcer, so the operator's command
    // below must queue behind it.
    holding.get_future().wait();
    bool timerRan = false;
    // Runs on the window's next loop pass, so it fires only if the window keeps handling events
    // while the command waits; it then releases the announcement.
    QTimer::singleShot(0, [&] {
        timerRan = true;
        mayFinish.set_value();
    });
    playAndWait("msg1_mnu_Play");

    EXPECT_TRUE(timerRan);
    EXPECT_EQ(listWhenReleasing, QStringList{"otomatis.mp3"}); // not cleared under it
    EXPECT_TRUE(dm->soundList().lines().isEmpty());            // then the command ran
    EXPECT_TRUE(exceptions.isEmpty());
}

TEST_F(MessagePageTest, UmumkanOnTheGridLaunchesTheBrowserWithTheAddress)
{
    createStore(
        "INSERT INTO msg VALUES (1, 1, 100, 'Ujian dimulai, selamat mengerjakan.', '', 0);\n");
    startWithRecordingBrowser();
    selectMessage(1);
    playAndWait("msg1_mnu_Umumkan");
    // The comma and the period each become "+" beside the "+" of each space: "dimulai, selamat"
    // gives "dimulai++selamat" and the final period a trailing "+"; the last "\n" is the script's.
    EXPECT_EQ(recordedArguments(), "http://tts.test/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q="
                                   "Ujian+dimulai++selamat+mengerjakan+\n");
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
}

TEST_F(MessagePageTest, InstantMessageRunsTheLinesTogetherAfterTheBrowserDelay)
{
    // No message rows are needed: the instant message comes from the text box, not the grid.
    createStore();
    startWithRecordingBrowser();
    dm->delays().set(Delays::BrowserTag, 40);
    clock.setAutoAdvance(true);
    const QDateTime before = clock.now();

    // The two lines are sent with nothing between them, giving "Perhatianujian+dimulai" below.
    control<QPlainTextEdit>("msg2_mm")->setPlainText(QStringLiteral("Perhatian\nujian dimulai"));
    playAndWait("msg2_mnu_Umumkan");

    EXPECT_EQ(recordedArguments(), "http://tts.test/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q="
                                   "Perhatianujian+dimulai\n");
    // The clock jumps by exactly the sleep it is asked for, so the browser delay of 40 shows up as
    // 40 ms.
    EXPECT_EQ(before.msecsTo(clock.now()), 40);
    EXPECT_EQ(control<QPlainTextEdit>("msg2_mm")->toPlainText(),
              QStringLiteral("Perhatian\nujian dimulai"));
    control<QAction>("msg2_mnu_Clear")->trigger();
    EXPECT_TRUE(control<QPlainTextEdit>("msg2_mm")->toPlainText().isEmpty());
}

// The text takes its turn behind an automatic announcement, as a recorded
// one does: the browser starts only once that announcement has ended.
TEST_F(MessagePageTest, UmumkanWaitsForAnAutomaticAnnouncement)
{
    // The same hold as the operator-playback case, here without touching the sound list.
    createStore("INSERT INTO msg VALUES (1, 1, 100, 'Ujian dimulai', '', 0);\n");
    startWithRecordingBrowser();
    selectMessage(1);
    std::promise<void> mayFinish;
    std::promise<void> holding;
    dm->announcer().submit(Announcer::Origin::Automatic, [&](Interrupt &) {
        holding.set_value();
        mayFinish.get_future().wait();
        return true;
    });
    holding.get_future().wait();

    // Trigger returns at once: playback is marked as running and the request waits in the
    // announcer's queue, with the browser not yet started.
    control<QAction>("msg1_mnu_Umumkan")->trigger();
    EXPECT_TRUE(page().operatorPlayback().isPlaying());
    // One queued job: the operator's text behind the running automatic announcement.
    EXPECT_EQ(dm->announcer().queued(), 1);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("browser.sh.args"))));

    mayFinish.set_value();
    ASSERT_TRUE(waitFor([this] { return !page().operatorPlayback().isPlaying(); }, 10000));
    EXPECT_EQ(recordedArguments(), "http://tts.test/translate_tts?ie=UTF-8&tl=id-ID&client=tw-ob&q="
                                   "Ujian+dimulai\n");
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
}

// The instant message's delay no longer holds the window: it passes in the
// request's turn, and Esc meanwhile ends it with nothing spoken.
TEST_F(MessagePageTest, EscDuringTheInstantMessagesDelaySpeaksNothing)
{
    // The store is empty; the text comes from the instant-message box.
    createStore();
    startWithRecordingBrowser();
    dm->delays().set(Delays::BrowserTag, 60);
    // With the clock no longer advancing by itself, the request's 60 ms sleep can only be ended by
    // Esc.
    clock.setAutoAdvance(false);
    const QDateTime before = clock.now();
    // Sleepers already waiting on the clock are counted first, so the wait below is for the
    // request's own sleep and not for another's.
    const int othersWaiting = clock.waiters();

    control<QPlainTextEdit>("msg2_mm")->setPlainText(QStringLiteral("Perhatian"));
    control<QAction>("msg2_mnu_Umumkan")->trigger();
    clock.awaitWaiters(othersWaiting + 1); // the request sleeps out its delay
    EXPECT_TRUE(page().operatorPlayback().isPlaying());
    // Esc goes to the text box, not the grid, and still reaches the operator's playback.
    QTest::keyClick(control<QPlainTextEdit>("msg2_mm"), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([this] { return !page().operatorPlayback().isPlaying(); }, 10000));

    // An unchanged clock shows the delay never ran out; an idle announcer and no arguments file
    // show nothing was spoken.
    EXPECT_EQ(clock.now(), before);
    EXPECT_TRUE(dm->announcer().isIdle());
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("browser.sh.args"))));
    EXPECT_EQ(control<QPlainTextEdit>("msg2_mm")->toPlainText(), QStringLiteral("Perhatian"));
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
}

TEST_F(MessagePageTest, RenumberIsRefusedWhileAutomaticModeRuns)
{
    // Settings for one room, read by automatic mode when it starts.
    writeSettings("[Ruang]\nRuang1=R101\nDrs1=90\nAwl1=11:00:00\nStatus1=1111111\n");
    createStore("INSERT INTO msg VALUES (1, 5, 100, 'a', '', 0);\n"
                "INSERT INTO msg VALUES (2, 5, 150, 'b', '', 0);\n"
                "INSERT INTO msg VALUES (3, 9, 190, 'c', '', 0);\n");
    start();
    clock.setAutoAdvance(false); // the worker waits for the next second
    QStringList questions;
    // Replaces the confirmation box: records "caption: text" and always answers yes, so any
    // question reaching it would show in the list.
    page().setConfirm([&](const QString &text, const QString &caption) {
        questions << caption + ": " + text;
        return true;
    });
    QAction *renum = control<QAction>("msg1_mnu_Renum");

    dm->automaticMode().setRunning(true);
    ASSERT_TRUE(dm->automaticMode().workerRunning());
    EXPECT_FALSE(renum->isEnabled());
    renum->trigger();
    page().msg1_mnu_UmumkanClick(renum); // even when reached directly
    EXPECT_TRUE(questions.isEmpty());
    // ids 5, 5, 9 in recno order are unchanged, so neither path renumbered.
    EXPECT_EQ(dbRows("id"), "5\n5\n9\n");

    dm->automaticMode().setRunning(false);
    dm->automaticMode().waitForWorker();
    EXPECT_TRUE(renum->isEnabled());
    // With the worker stopped the same action asks once and renumbers in recno order: 5, 5, 9
    // become 1, 2, 3.
    renum->trigger();
    EXPECT_EQ(questions, QStringList{"KONFIRMASI: Atur ulang penomoran daftar pesan?"});
    EXPECT_EQ(dbRows("id"), "1\n2\n3\n");
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
}

TEST_F(MessagePageTest, LoadFileStoresTheNameAndLengthOfTheChosenFile)
{
    createStore("INSERT INTO msg VALUES (1, 1, 100, 'Mulai', '', 0);\n"
                "INSERT INTO msg VALUES (2, 2, 190, 'Habis', '', 0);\n");
    // The file lies in the fixture folder, outside the sound folder, and its name holds a space.
    const QString chosen = MakeToneMp3(folder.filePath("bel 1.mp3"), 2.5);
    start();
    QStringList suffixes;
    QString answer;
    // Replaces the file dialog: records the suffix asked for and returns `answer`, which stays
    // empty for the first, cancelled choice.
    page().setChooseFile([&](const QString &suffix) {
        suffixes << suffix;
        return answer;
    });

    selectMessage(2);
    control<QAction>("msg1_mnu_File")->trigger(); // cancelled
    EXPECT_EQ(page().msg_ds().State(), Tqor_NavDataSet::dsBrowse);
    answer = chosen;
    control<QAction>("msg1_mnu_File")->trigger();
    EXPECT_EQ(suffixes, (QStringList{"mp3", "mp3"}));
    // Only id 2's row changes: sfile gets the bare file name without its folder, and the 2.5 s
    // length is stored as 2.
    EXPECT_EQ(dbRows("id, msg, sfile, mp3time"), "1|Mulai||0\n2|Habis|bel 1.mp3|2\n");
    EXPECT_EQ(page().msg_ds().FieldValue(column("sfile")).toString(), "bel 1.mp3");
    EXPECT_EQ(page().msg_ds().State(), Tqor_NavDataSet::dsBrowse);
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
}

// During the operator's playback Esc ends it at once; a click made meanwhile
// is dropped, not acted on when the sound is over.
TEST_F(MessagePageTest, EscEndsTheOperatorsPlaybackAndAClickMadeMeanwhileIsNotReplayed)
{
    // A 30 s tone, so an end well before that can only come from Esc.
    KIV_REQUIRE_PULSEAUDIO();
    createStore("INSERT INTO msg VALUES (1, 1, 150, 'Panjang', 'panjang.mp3', 30);\n"
                "INSERT INTO msg VALUES (2, 2, 190, 'Habis', '', 0);\n");
    MakeToneMp3(soundDir() + "/panjang.mp3", 30.0, 440);
    start();
    selectMessage(1);
    // The stop button is visible at rest but enabled only while the operator's sound plays.
    auto *stop = control<QPushButton>("msg_btn_Stop");
    ASSERT_TRUE(stop->isVisible());
    EXPECT_FALSE(stop->isEnabled());
    Tqor_DBNavigator *nav = control<Tqor_DBNavigator>("msg_dbNav");

    QElapsedTimer played;
    qint64 escAt = -1;
    bool stopEnabledWhilePlaying = false;
    // Scheduled on the window's object, it fires 1.5 s into playback only if the window handles
    // events meanwhile; escAt stays -1 otherwise, which the check below reports.
    QTimer::singleShot(1500, window.get(), [&] {
        stopEnabledWhilePlaying = stop->isEnabled();
        // The operator clicks "Next" on the navigator, then presses Esc.
        QTest::mouseClick(nav->Buttons(sbNext), Qt::LeftButton);
        escAt = played.elapsed();
        QTest::keyClick(control<QTableView>("msg_dbg"), Qt::Key_Escape);
    });
    played.start();
    playAndWait("msg1_mnu_Play");
    const qint64 endedAt = played.elapsed();

    ASSERT_GE(escAt, 0) << "the window took no events while the file played";
    EXPECT_TRUE(stopEnabledWhilePlaying);
    // Far sooner than the file's 30 s: ended by Esc, not by the file.
    EXPECT_LT(endedAt, 15000) << "Esc at " << escAt << " ms, ended at " << endedAt << " ms";
    // The figure for the benchmark notes (gtest's XML output), not a bound.
    RecordProperty("escToEndMs", int(endedAt - escAt));
    // After playback the stop button is disabled again.
    EXPECT_FALSE(stop->isEnabled());
    // Flushes anything queued, so a Next click replayed after playback would have moved the record
    // by the check below.
    QCoreApplication::processEvents();
    EXPECT_EQ(page().msg_ds().FieldValue(column("id")).toInt(), 1) << "the click was replayed";
    // Afterwards the navigator works as before.
    QTest::mouseClick(nav->Buttons(sbNext), Qt::LeftButton);
    EXPECT_EQ(page().msg_ds().FieldValue(column("id")).toInt(), 2);
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
}

// The stop button below the grid does what Esc does.
TEST_F(MessagePageTest, TheStopButtonEndsTheOperatorsPlayback)
{
    KIV_REQUIRE_PULSEAUDIO();
    createStore("INSERT INTO msg VALUES (1, 1, 150, 'Panjang', 'panjang.mp3', 30);\n");
    MakeToneMp3(soundDir() + "/panjang.mp3", 30.0, 440);
    start();
    selectMessage(1);
    auto *stop = control<QPushButton>("msg_btn_Stop");
    // Clicking the button 1.5 s into a 30 s file; an end under 15 s shows the button stopped it.
    QTimer::singleShot(1500, window.get(), [&] { QTest::mouseClick(stop, Qt::LeftButton); });
    QElapsedTimer played;
    played.start();
    playAndWait("msg1_mnu_Play");
    EXPECT_LT(played.elapsed(), 15000);
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
}

// "Play Sound File" and "Umumkan" act on the current message: its row is
// marked after every move of the navigator, with the focus elsewhere.
TEST_F(MessagePageTest, TheCurrentMessageRowIsAlwaysHighlighted)
{
    // Three rows, so Next, Last, Prior and First each land on a different row than the move
    // before.
    createStore("INSERT INTO msg VALUES (1, 1, 100, 'Mulai', '', 0);\n"
                "INSERT INTO msg VALUES (2, 2, 150, 'Lima belas', '', 0);\n"
                "INSERT INTO msg VALUES (3, 3, 190, 'Habis', '', 0);\n");
    start();
    QTableView *grid = control<QTableView>("msg_dbg");
    control<QPlainTextEdit>("msg2_mm")->setFocus(); // the grid does not have the focus
    Tqor_DBNavigator *nav = control<Tqor_DBNavigator>("msg_dbNav");
    // The active palette's highlight is expected even though the grid lacks the focus, so an
    // inactive colour would fail the check.
    const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
    const int fileColumn = column("sfile"); // empty cells: only the background shows

    // From the first row: Next gives 1, Last 2, Prior 1, First 0.
    const struct
    {
        Tqor_NavigateBtn button;
        int row;
    } moves[] = {{sbNext, 1}, {sbLast, 2}, {sbPrior, 1}, {sbFirst, 0}};
    for (const auto &move : moves) {
        SCOPED_TRACE(move.row);
        nav->BtnClick(move.button);
        ASSERT_EQ(page().msg_ds().currentRow(), move.row);
        EXPECT_FALSE(grid->hasFocus());
        // The grid's drawn pixels are sampled at the centre of each row's empty sfile cell, where
        // only the row background is painted.
        const QImage image = grid->viewport()->grab().toImage();
        for (int row = 0; row < 3; ++row) {
            const QRect cell = grid->visualRect(model().index(row, fileColumn));
            const QColor seen = image.pixelColor(cell.center());
            if (row == move.row)
                EXPECT_EQ(seen, highlight) << "current row " << row << " not highlighted";
            else
                EXPECT_NE(seen, highlight) << "row " << row << " highlighted";
        }
    }
}

// Cancel after Insert goes back to the record that was current, wherever it is.
TEST_F(MessagePageTest, CancelAfterInsertReturnsToTheRecordThatWasCurrent)
{
    createStore("INSERT INTO msg VALUES (1, 1, 100, 'Mulai', '', 0);\n"
                "INSERT INTO msg VALUES (2, 2, 150, 'Lima belas', '', 0);\n"
                "INSERT INTO msg VALUES (3, 3, 190, 'Habis', '', 0);\n");
    start();
    // Watches the model's signals and state while the checker lives, which is to the end of the
    // case.
    const auto checker = CheckModel(&model()); // through the navigator's operations
    Tqor_DBNavigator *nav = control<Tqor_DBNavigator>("msg_dbNav");
    MessageNavDataSet &ds = page().msg_ds();
    // Starting from the middle, last and first rows shows that Cancel returns to the record, not
    // to a fixed position.
    for (qint64 id : {2, 3, 1}) {
        SCOPED_TRACE(id);
        selectMessage(id);
        nav->BtnClick(sbInsert);
        ASSERT_EQ(ds.State(), Tqor_NavDataSet::dsInsert);
        EXPECT_EQ(model().rowCount(), 4);
        nav->BtnClick(sbCancel);
        EXPECT_EQ(ds.State(), Tqor_NavDataSet::dsBrowse);
        EXPECT_EQ(model().rowCount(), 3);
        EXPECT_EQ(ds.FieldValue(column("id")).toLongLong(), id);
        EXPECT_EQ(control<QTableView>("msg_dbg")->currentIndex().row(), ds.currentRow());
    }
    EXPECT_EQ(dbRows(), "1|100|Mulai\n2|150|Lima belas\n3|190|Habis\n");
}

// "Umumkan" with a browser that cannot be started says so, naming the setting.
TEST_F(MessagePageTest, UmumkanWithoutAStartableBrowserNamesTheBrowserSetting)
{
    createStore("INSERT INTO msg VALUES (1, 1, 100, 'Ujian dimulai', '', 0);\n");
    // The path points at a file that does not exist, so launching the browser must fail.
    writeSettings("[TTS]\nHost=http://tts.test\nBrowser=" +
                  folder.filePath("no-such-browser").toUtf8() + "\n");
    start();
    control<TRadioGroup>("Brw_rg_Browser")->setItemIndex(2);
    selectMessage(1);
    playAndWait("msg1_mnu_Umumkan");
    // The failure is reported once, naming both the missing program and where to set it.
    ASSERT_EQ(exceptions.size(), 1);
    EXPECT_TRUE(exceptions[0].contains("no-such-browser")) << exceptions[0].toStdString();
    EXPECT_TRUE(exceptions[0].contains("\"Browser\" di bagian [TTS] berkas kiv-monitor.ini"))
        << exceptions[0].toStdString();
}

// The grid's columns are never narrower than their titles.
TEST_F(MessagePageTest, MessageColumnsFitTheirTitles)
{
    createStore();
    start();
    QHeaderView *header = control<QTableView>("msg_dbg")->horizontalHeader();
    const QFontMetrics metrics(header->font());
    // A header section needs the text's width plus the style's margin on each side.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (const char *field : {"id", "wkt", "msg", "sfile", "mp3time"}) {
        const int c = column(field);
        const QString title = model().headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(header->sectionSize(c), metrics.horizontalAdvance(title) + margins)
            << title.toStdString();
    }
    EXPECT_EQ(model().headerData(column("mp3time"), Qt::Horizontal).toString(), "Mp3Time");
}

TEST_F(MessagePageTest, NavigatorInsertsPostsEditsCancelsAndDeletesWithConfirmation)
{
    createStore("INSERT INTO msg VALUES (1, 1, 100, 'Mulai', '', 0);\n"
                "INSERT INTO msg VALUES (2, 2, 190, 'Habis', '', 0);\n");
    start();
    const auto checker = CheckModel(&model()); // through the navigator's operations
    Tqor_DBNavigator *nav = control<Tqor_DBNavigator>("msg_dbNav");
    QStringList asked;
    // The prompts answer No until told otherwise.
    auto prompts = std::make_unique<AnsweringPrompts>(asked);
    // Kept after ownership passes to the navigator, so the answer can be changed between clicks;
    // valid as long as the navigator holds the object.
    AnsweringPrompts *answers = prompts.get();
    nav->setPrompts(std::move(prompts));
    MessageNavDataSet &ds = page().msg_ds();

    // Insert, fill in the grid's cells, post.
    selectMessage(2);
    // Inserting from id 2; Delete is off while a new row is pending and Post on.
    nav->BtnClick(sbInsert);
    ASSERT_EQ(ds.State(), Tqor_NavDataSet::dsInsert);
    EXPECT_FALSE(nav->Buttons(sbDelete)->isEnabled());
    EXPECT_TRUE(nav->Buttons(sbPost)->isEnabled());
    const int newRow = ds.currentRow();
    // Cells are filled through the model, as the grid's editor would; the new row is posted at the
    // end of the recno order.
    ASSERT_TRUE(model().setData(model().index(newRow, column("id")), 3));
    ASSERT_TRUE(model().setData(model().index(newRow, column("wkt")), 150));
    ASSERT_TRUE(model().setData(model().index(newRow, column("msg")), QStringLiteral("Sisa")));
    nav->BtnClick(sbPost);
    EXPECT_EQ(ds.State(), Tqor_NavDataSet::dsBrowse);
    EXPECT_EQ(dbRows(), "1|100|Mulai\n2|190|Habis\n3|150|Sisa\n");
    EXPECT_EQ(ds.FieldValue(column("msg")).toString(), "Sisa"); // stays on the new message

    // Typing into a cell edits the record; cancel puts it back.
    selectMessage(1);
    control<QTableView>("msg_dbg")->setFocus();
    // F2 opens the editor on the current msg cell.
    QTest::keyClick(control<QTableView>("msg_dbg"), Qt::Key_F2);
    auto *editor = control<QTableView>("msg_dbg")->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // The editor's limit of 400 matches the msg column's VARCHAR(400).
    EXPECT_EQ(editor->maxLength(), 400);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Diubah"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid commits the editor's text from its event queue.
    EXPECT_TRUE(waitFor([&] { return ds.State() == Tqor_NavDataSet::dsEdit; }));
    EXPECT_EQ(ds.FieldValue(column("msg")).toString(), "Diubah");
    EXPECT_TRUE(nav->Buttons(sbCancel)->isEnabled());
    nav->BtnClick(sbCancel);
    EXPECT_EQ(ds.State(), Tqor_NavDataSet::dsBrowse);
    EXPECT_EQ(ds.FieldValue(column("msg")).toString(), "Mulai");
    EXPECT_EQ(dbRows(), "1|100|Mulai\n2|190|Habis\n3|150|Sisa\n");

    // Delete asks first; No keeps the row, Yes removes it from the file.
    selectMessage(2);
    // Answered No: one question, and the row stays in the file.
    nav->BtnClick(sbDelete);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(dbRows(), "1|100|Mulai\n2|190|Habis\n3|150|Sisa\n");
    // The same prompt object now answers Yes, so the next Delete removes row 2 after a second
    // question.
    answers->answer = QMessageBox::Yes;
    nav->BtnClick(sbDelete);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(dbRows(), "1|100|Mulai\n3|150|Sisa\n");
    EXPECT_EQ(model().rowCount(), 2);
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
}

// A store made by hand: no declared key, recno empty on some rows and repeated
// on others. Every row is still shown once and edited alone.
TEST_F(MessagePageTest, KeylessStoreIsEditedRowByRowThroughTheGrid)
{
    const QString file = folder.filePath(QStringLiteral("Kiv.db3"));
    // Made straight through sqlite with no key: recno is NULL on the first two rows and 7 on the
    // last two, so neither recno nor id can tell the rows apart for updates.
    RunSqlite(file, "CREATE TABLE msg (recno INTEGER, id INTEGER, wkt INTEGER, msg VARCHAR(400), "
                    "sfile VARCHAR(400), mp3time INTEGER);\n"
                    "INSERT INTO msg VALUES (NULL, 1, 100, 'Satu', '', 0);\n"
                    "INSERT INTO msg VALUES (NULL, 2, 150, 'Dua', '', 0);\n"
                    "INSERT INTO msg VALUES (7, 3, 160, 'Tiga', '', 0);\n"
                    "INSERT INTO msg VALUES (7, 4, 190, 'Empat', '', 0);\n");
    ASSERT_TRUE(QDir().mkpath(soundDir()));
    // Ordered by rowid and showing it, with NULL recno printed as an empty field, e.g.
    // "1||1|Satu".
    auto rows = [&] {
        return RunSqlite(file, "SELECT rowid, recno, id, msg FROM msg ORDER BY rowid;");
    };
    start();
    const auto checker = CheckModel(&model()); // through the navigator's operations
    ASSERT_TRUE(model().isOpen());
    // Without a usable key the model falls back to sqlite's rowid, shown as a hidden column.
    EXPECT_TRUE(model().isKeyedByRowid());
    QTableView *grid = control<QTableView>("msg_dbg");
    EXPECT_TRUE(grid->isColumnHidden(column("rowid")));
    QStringList shown;
    for (int row = 0; row < model().rowCount(); ++row)
        shown << model().data(model().index(row, column("msg"))).toString();
    EXPECT_EQ(shown, (QStringList{"Satu", "Dua", "Tiga", "Empat"}));

    Tqor_DBNavigator *nav = control<Tqor_DBNavigator>("msg_dbNav");
    QStringList asked;
    auto prompts = std::make_unique<AnsweringPrompts>(asked);
    // Yes in advance, so the delete below goes through on one click.
    prompts->answer = QMessageBox::Yes;
    nav->setPrompts(std::move(prompts));
    MessageNavDataSet &ds = page().msg_ds();

    // Typing into a cell of one of the rows without recno, then posting.
    selectMessage(2);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = grid->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Dua diubah"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return ds.State() == Tqor_NavDataSet::dsEdit; }));
    nav->BtnClick(sbPost);
    EXPECT_EQ(ds.State(), Tqor_NavDataSet::dsBrowse);
    // Only rowid 2 changed, though rowid 1 also has a NULL recno.
    EXPECT_EQ(rows(), "1||1|Satu\n2||2|Dua diubah\n3|7|3|Tiga\n4|7|4|Empat\n");

    // One of the two rows that share recno 7.
    selectMessage(3);
    // Row id 3 shares recno 7 with id 4; only rowid 3 may change below.
    ASSERT_TRUE(model().setData(model().index(ds.currentRow(), column("msg")),
                                QStringLiteral("Tiga diubah")));
    nav->BtnClick(sbPost);
    EXPECT_EQ(rows(), "1||1|Satu\n2||2|Dua diubah\n3|7|3|Tiga diubah\n4|7|4|Empat\n");

    selectMessage(4);
    // Only rowid 4 goes, not the other row with recno 7.
    nav->BtnClick(sbDelete);
    EXPECT_EQ(rows(), "1||1|Satu\n2||2|Dua diubah\n3|7|3|Tiga diubah\n");

    // A new row is posted and the grid stays on it.
    selectMessage(1);
    // Inserted from the first row; sqlite gives the new row the next rowid after the largest left,
    // 4, and recno stays NULL.
    nav->BtnClick(sbInsert);
    const int newRow = ds.currentRow();
    ASSERT_TRUE(model().setData(model().index(newRow, column("id")), 9));
    ASSERT_TRUE(model().setData(model().index(newRow, column("msg")), QStringLiteral("Baru")));
    nav->BtnClick(sbPost);
    EXPECT_EQ(rows(), "1||1|Satu\n2||2|Dua diubah\n3|7|3|Tiga diubah\n4||9|Baru\n");
    EXPECT_EQ(ds.FieldValue(column("msg")).toString(), "Baru");
    EXPECT_EQ(model().rowCount(), 4);
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
}

TEST_F(MessagePageTest, RefreshReloadsRowsChangedOutsideAndStaysOnTheRecord)
{
    createStore("INSERT INTO msg VALUES (1, 1, 100, 'Mulai', '', 0);\n"
                "INSERT INTO msg VALUES (2, 5, 190, 'Habis', '', 0);\n");
    start();
    selectMessage(5);
    // The outside insert adds id 2; the update changes the row at recno 2, which holds id 5, the
    // current record.
    RunSqlite(folder.filePath(QStringLiteral("Kiv.db3")),
              QStringLiteral("INSERT INTO msg VALUES (9, 2, 120, 'Setengah', '', 0);\n"
                             "UPDATE msg SET msg = 'Selesai' WHERE recno = 2;\n"));
    EXPECT_EQ(model().rowCount(), 2); // not read again by itself
    control<Tqor_DBNavigator>("msg_dbNav")->BtnClick(sbRefresh);
    EXPECT_EQ(model().rowCount(), 3);
    MessageNavDataSet &ds = page().msg_ds();
    EXPECT_EQ(ds.State(), Tqor_NavDataSet::dsBrowse);
    EXPECT_EQ(ds.FieldValue(column("msg")).toString(), "Selesai");
    // After refresh the grid in id order shows 1, 2, 5, so the record with id 5 is now at row 2.
    EXPECT_EQ(ds.currentRow(), 2);
}

TEST_F(MessagePageTest, FailingPostIsReportedAndTheRowStaysInEditMode)
{
    // The trigger aborts every UPDATE on msg with its own message, so posting any edit must fail.
    createStore("INSERT INTO msg VALUES (1, 1, 100, 'Mulai', '', 0);\n"
                "CREATE TRIGGER no_change BEFORE UPDATE ON msg "
                "BEGIN SELECT RAISE(ABORT, 'pesan terkunci'); END;\n");
    start();
    selectMessage(1);
    ASSERT_TRUE(model().setData(model().index(0, column("msg")), QStringLiteral("Baru")));
    MessageNavDataSet &ds = page().msg_ds();
    ASSERT_EQ(ds.State(), Tqor_NavDataSet::dsEdit);
    // setData alone already put the data set in edit mode; the post now reaches the trigger.
    control<Tqor_DBNavigator>("msg_dbNav")->BtnClick(sbPost);
    ASSERT_EQ(exceptions.size(), 1);
    EXPECT_TRUE(exceptions[0].contains("pesan terkunci")) << exceptions[0].toStdString();
    // After the failure the edit stays open with its value, and the file keeps the old text.
    EXPECT_EQ(ds.State(), Tqor_NavDataSet::dsEdit);
    EXPECT_EQ(ds.FieldValue(column("msg")).toString(), "Baru");
    EXPECT_EQ(dbRows(), "1|100|Mulai\n");
}

// A database grid posts the edit of the row the operator leaves, and the close
// posts what is still open: automatic mode and "Play Sound Files (M)" read the
// store, so the store must hold what the grid shows.
TEST_F(MessagePageTest, AnEditIsPostedWhenTheRowIsLeftAndAtTheClose)
{
    // Two rows, so Down and Up move between them and leave the edited row.
    createStore("INSERT INTO msg VALUES (1, 1, 100, 'Mulai', '', 0);\n"
                "INSERT INTO msg VALUES (2, 2, 190, 'Habis', '', 0);\n");
    start();
    MessageNavDataSet &ds = page().msg_ds();
    QTableView *grid = control<QTableView>("msg_dbg");
    // Opens the editor with F2, replaces the cell's text, commits with Return and waits for edit
    // mode; an ASSERT here ends the lambda only, not the case.
    auto typeInto = [&](const QString &text) {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = grid->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return ds.State() == Tqor_NavDataSet::dsEdit; }));
    };

    selectMessage(1);
    typeInto(QStringLiteral("Mulai ujian"));
    EXPECT_EQ(dbRows(), "1|100|Mulai\n2|190|Habis\n"); // held while on the row
    // Leaving the row posts the edit, and the data set returns to browse on the row moved to.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(ds.State(), Tqor_NavDataSet::dsBrowse);
    EXPECT_EQ(dbRows(), "1|100|Mulai ujian\n2|190|Habis\n");
    // The operator is where he went, not sent back to the posted row.
    EXPECT_EQ(ds.FieldValue(column("msg")).toString(), "Habis");

    // Cancel still drops an edit.
    typeInto(QStringLiteral("Dibatalkan"));
    control<Tqor_DBNavigator>("msg_dbNav")->BtnClick(sbCancel);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(dbRows(), "1|100|Mulai ujian\n2|190|Habis\n");

    // Open at the close: kept.
    selectMessage(2);
    typeInto(QStringLiteral("Waktu habis"));
    // FormClose posts the edit still open on row 2 and returns true, letting the window close.
    ASSERT_TRUE(window->FormClose());
    EXPECT_EQ(dbRows(), "1|100|Mulai ujian\n2|190|Waktu habis\n");
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
}

} // namespace
} // namespace kiv::test
