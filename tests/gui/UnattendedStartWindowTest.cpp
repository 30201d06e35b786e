// The unattended start through the real window: "[Auto] OpenPort=1" and
// "[Auto] Start=1" in the settings, the relay controller kiv-relay-sim on a
// pseudo-terminal, real playback into the sound server. Nobody clicks: the
// port opens after the first activation, automatic mode starts, and the
// first due milestone is announced. A restart in the same minute picks up
// from the journal and does not announce it again.

#include "../integration/zones/RelaySimProcess.h"
#include "AnnounceFixtures.h"
#include "PulseAudioServer.h"
#include "QtPrinters.h"
#include "app/Kiv2_U.h"
#include "audio/AudioEndpoint.h"
#include "automatic/AutomaticMode.h"
#include "automatic/UnattendedStart.h"
#include "base/Clock.h"
#include "base/ErrorBox.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include "core/Kiv2_DM.h"
#include "zones/RelayLink.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kiv;
using namespace kiv::test;

namespace {

const QDate ExamDay(2026, 12, 15);

// One start of the program: the window and the data module on the given
// clock, shown, with its first activation done.
struct ProgramRun
{
    ProgramRun(Clock &clock, const QString &folder)
    {
        window = std::make_unique<TFKiv>(nullptr, folder + QStringLiteral("/kiv-monitor"));
        window->confirmStopDuringExam = [](auto answer) { answer(true); }; // no box in tests
        dm = std::make_unique<TDM>(clock, *window, std::make_unique<NoAudioEndpoint>());
        window->attachDataModule(*dm);
        dm->setLocalTtsPort(0);
        window->show();
        started = QTest::qWaitFor([this] { return !window->firstRun(); }, 5000);
    }
    ~ProgramRun()
    {
        if (window)
            window->close();
        dm.reset();
        window.reset();
    }
    template <typename T> T *control(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    QString log() const { return control<QPlainTextEdit>("hist_mm")->toPlainText(); }

    std::unique_ptr<TFKiv> window;
    std::unique_ptr<TDM> dm;
    bool started = false;
};

// Runs the simulated clock while the worker waits on it, stepMs per pass of
// the event loop (by default a few milliseconds, so the controller's replies,
// read by the main thread's loop, keep pace with it); until done() holds or
// the bound passes.
bool runClockUntil(SimulatedClock &clock, const std::function<bool()> &done, int stepMs = 5,
                   int boundMs = 60000)
{
    return QTest::qWaitFor(
        [&] {
            if (done())
                return true;
            if (clock.waiters() > 0)
                clock.advanceBy(stepMs);
            return false;
        },
        boundMs);
}

class UnattendedStartWindow : public ::testing::Test
{
protected:
    UnattendedStartWindow()
    {
        SetAppDir(folder.path());
        previousBox = SetErrorBoxHandler([this](const QString &t) { boxes << t; });
        previousException = SetExceptionHandler([this](const QString &t) { boxes << t; });
    }
    ~UnattendedStartWindow() override
    {
        SetErrorBoxHandler(previousBox);
        SetExceptionHandler(previousException);
    }
    void writeSettings(const QString &device, const char *autoSection)
    {
        QFile ini(folder.filePath("kiv-monitor.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[ComPort]\r\nPort=1\r\nBaudRate=38400\r\nDevice=%1\r\n"
                                 "[Ruang]\r\nRuang1=Lab A\r\nDrs1=90\r\nAwl1=10:01:00\r\n"
                                 "Status1=1111111\r\n")
                      .arg(device)
                      .toUtf8() +
                  autoSection);
    }
    QString journal() const
    {
        QFile file(folder.filePath("Journal/2026-12-15.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The journal's lines that say the 10:01 start announcement was made.
    // done and milestone: the result's word and the milestone's fields, the
    // file's own ("done", "| 10:01 | 100 |") or the Log page's ("selesai",
    // "| 10:01 Mulai | ruang 1 Lab A |").
    static qsizetype startAnnouncedLines(const QString &text, const char *done = "done",
                                         const char *milestone = "| 10:01 | 100 |")
    {
        qsizetype n = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (line.contains(QLatin1String(milestone)) &&
                line.contains(QStringLiteral("mulai.mp3")) && line.trimmed().endsWith(done))
                ++n;
        return n;
    }

    QTemporaryDir folder;
    QStringList boxes;
    MessageHandler previousBox;
    MessageHandler previousException;
};

TEST_F(UnattendedStartWindow, PortOpensAndTheFirstDueMilestoneIsAnnouncedWithoutAClick)
{
    KIV_REQUIRE_PULSEAUDIO();
    RelaySimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    writeSettings(sim.linkPath(), "[Auto]\r\nOpenPort=1\r\nStart=1\r\n");
    CreateMessageStore(folder.path(),
                       QStringLiteral("INSERT INTO msg (id, wkt, msg, sfile, mp3time) "
                                      "VALUES (1, 100, 'Mulai', 'mulai.mp3', 1);"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Sound")));
    MakeToneMp3(folder.filePath("Sound/mulai.mp3"), 0.5);
    SimulatedClock clock(QDateTime(ExamDay, QTime(10, 0, 59)), false);

    {
        ProgramRun run(clock, folder.path());
        ASSERT_TRUE(run.started);
        // Straight after the first activation, before the clock has moved.
        EXPECT_TRUE(run.dm->nrComm1().isOpen());
        EXPECT_EQ(run.control<QPushButton>("Com1_spB_Start")->text(), QStringLiteral("On"));
        auto *toggle = run.control<QPushButton>("Auto_spB_Start");
        EXPECT_TRUE(toggle->isChecked());
        EXPECT_EQ(toggle->text(), QStringLiteral("Stop"));
        EXPECT_TRUE(run.dm->automaticMode().workerRunning());
        EXPECT_TRUE(run.control<QCheckBox>("auto_ckb_OpenPort")->isChecked());
        EXPECT_TRUE(run.control<QCheckBox>("auto_ckb_Start")->isChecked());

        // All off when the mode starts, zone 1 at 10:01, all off after the sound.
        ASSERT_TRUE(runClockUntil(clock, [&] { return sim.receivedBytes().size() >= 3; }))
            << sim.log().toStdString() << run.log().toStdString();
        EXPECT_EQ(sim.receivedBytes(), (QList<int>{17, 1, 17}));
        const QString log = run.log();
        EXPECT_TRUE(log.contains(QStringLiteral("10:01:00 | 2 | [1-------] --> [1-------]  ")))
            << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Error"))) << log.toStdString();
        ASSERT_TRUE(runClockUntil(clock, [&] { return startAnnouncedLines(journal()) == 1; }))
            << journal().toStdString();
        EXPECT_EQ(run.control<QLabel>("Systembar1_Error")->text(), QString());
    }

    // The program starts again in the same minute (a restart after a power
    // cut): the port opens and the mode starts by themselves once more, and
    // the journal keeps the milestone from being announced a second time.
    const QList<int> before = sim.receivedBytes();
    clock.setNow(QDateTime(ExamDay, QTime(10, 1, 10)));
    {
        ProgramRun run(clock, folder.path());
        ASSERT_TRUE(run.started);
        EXPECT_TRUE(run.dm->nrComm1().isOpen());
        EXPECT_TRUE(run.dm->automaticMode().workerRunning());
        // The rest of the minute and into the next: nothing more to announce.
        // (Quicker steps: whatever the worker sent would show.)
        const QDateTime until(ExamDay, QTime(10, 2, 5));
        EXPECT_TRUE(runClockUntil(
            clock, [&] { return clock.now() >= until; }, 100))
            << clock.now().toString().toStdString();
        EXPECT_FALSE(sim.receivedBytes().mid(before.size()).contains(1)) << run.log().toStdString();
        // The day so far stays in sight, from the journal.
        EXPECT_EQ(startAnnouncedLines(run.log(), "selesai", "| 10:01 Mulai | ruang 1 Lab A |"), 1)
            << run.log().toStdString();
    }
    EXPECT_EQ(startAnnouncedLines(journal()), 1) << journal().toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// A port that will not open: nothing waits for a click, automatic mode stays
// off, and the Log page and the status bar say why, once.
TEST_F(UnattendedStartWindow, APortThatWillNotOpenLeavesAutomaticModeOffAndSaysSo)
{
    writeSettings(folder.filePath("no-such-adapter"), "[Auto]\r\nOpenPort=1\r\nStart=1\r\n");
    CreateMessageStore(folder.path());
    SimulatedClock clock(QDateTime(ExamDay, QTime(10, 0, 59)), false);
    ProgramRun run(clock, folder.path());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.dm->nrComm1().isOpen());
    auto *toggle = run.control<QPushButton>("Auto_spB_Start");
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(toggle->text(), QStringLiteral("Start"));
    EXPECT_FALSE(run.dm->automaticMode().workerRunning());
    const QString log = run.log();
    EXPECT_TRUE(log.contains(QStringLiteral("Port tidak dapat dibuka"))) << log.toStdString();
    EXPECT_EQ(log.count(UnattendedStart::NotStartedText()), 1) << log.toStdString();
    auto *panel = run.control<QLabel>("Systembar1_Error");
    EXPECT_TRUE(panel->property("fullText").toString().contains(UnattendedStart::NotStartedText()));
    EXPECT_TRUE(panel->toolTip().contains(UnattendedStart::NotStartedText()));
    // The long message is cut to the panel, never widening the window off a
    // 1280 px screen.
    EXPECT_LE(run.window->width(), 1042);
    EXPECT_LE(panel->geometry().right(), run.window->width());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// A setting that does not convert is told in a box; the unattended start
// has happened before it, so the box holds nothing up.
TEST_F(UnattendedStartWindow, ASettingsBoxComesAfterTheUnattendedStart)
{
    RelaySimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    writeSettings(sim.linkPath(), "[Auto]\r\nOpenPort=1\r\nStart=1\r\n"
                                  "[Speaker]\r\nVol_2=abc\r\n");
    CreateMessageStore(folder.path());
    SimulatedClock clock(QDateTime(ExamDay, QTime(10, 0, 59)), false);
    QStringList seenWithBox;
    TDM *module = nullptr;
    const MessageHandler fixtureHandler = SetExceptionHandler([&](const QString &text) {
        const bool running = module && module->automaticMode().workerRunning();
        seenWithBox << text + (running ? QStringLiteral(" / running") : QStringLiteral(" / off"));
    });
    // The data module exists before the window's first activation.
    auto window = std::make_unique<TFKiv>(nullptr, folder.filePath("kiv-monitor"));
    window->confirmStopDuringExam = [](auto answer) { answer(true); }; // no box in tests
    auto dm = std::make_unique<TDM>(clock, *window, std::make_unique<NoAudioEndpoint>());
    window->attachDataModule(*dm);
    dm->setLocalTtsPort(0);
    module = dm.get();
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->firstRun(); }, 5000));
    ASSERT_EQ(seenWithBox.size(), 1) << seenWithBox.join('\n').toStdString();
    EXPECT_TRUE(seenWithBox[0].contains(QStringLiteral("Vol_2")));
    EXPECT_TRUE(seenWithBox[0].endsWith(QStringLiteral(" / running")))
        << seenWithBox[0].toStdString();
    window->close();
    dm.reset();
    window.reset();
    SetExceptionHandler(fixtureHandler);
}

// Off by default: the window starts as it always has.
TEST_F(UnattendedStartWindow, WithoutTheSettingsNothingStartsByItself)
{
    RelaySimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    writeSettings(sim.linkPath(), "");
    CreateMessageStore(folder.path());
    SimulatedClock clock(QDateTime(ExamDay, QTime(10, 0, 59)), false);
    ProgramRun run(clock, folder.path());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.dm->nrComm1().isOpen());
    EXPECT_FALSE(run.dm->automaticMode().workerRunning());
    EXPECT_FALSE(run.control<QCheckBox>("auto_ckb_OpenPort")->isChecked());
    EXPECT_FALSE(run.control<QCheckBox>("auto_ckb_Start")->isChecked());
    EXPECT_TRUE(run.log().isEmpty()) << run.log().toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// The Misc page's boxes: the two settings are written the moment they are
// ticked; the log-in box writes the per-user autostart entry.
TEST_F(UnattendedStartWindow, MiscPageBoxesWriteAtOnce)
{
    struct SavedVariable
    {
        const char *name;
        bool set = qEnvironmentVariableIsSet(name);
        QByteArray value = qgetenv(name);
        ~SavedVariable() { set ? qputenv(name, value) : qunsetenv(name); }
    };
    const SavedVariable savedConfig{"XDG_CONFIG_HOME"};
    const SavedVariable savedDirs{"XDG_CONFIG_DIRS"};
    qputenv("XDG_CONFIG_HOME", folder.filePath("cfg").toUtf8());
    qputenv("XDG_CONFIG_DIRS", folder.filePath("etc-xdg").toUtf8()); // nothing installed there
    writeSettings(folder.filePath("no-such-adapter"), "");
    CreateMessageStore(folder.path());
    SimulatedClock clock(QDateTime(ExamDay, QTime(10, 0, 59)), false);
    {
        ProgramRun run(clock, folder.path());
        ASSERT_TRUE(run.started);
        const QString ini = folder.filePath("kiv-monitor.ini");
        auto setting = [&ini](const char *key) {
            return Ini_ReadString(ini, QStringLiteral("Auto"), QString::fromLatin1(key),
                                  QStringLiteral("<none>"));
        };
        auto *openPort = run.control<QCheckBox>("auto_ckb_OpenPort");
        auto *start = run.control<QCheckBox>("auto_ckb_Start");
        auto *login = run.control<QCheckBox>("auto_ckb_Autostart");
        ASSERT_TRUE(openPort && start && login);
        EXPECT_EQ(setting("OpenPort"), QStringLiteral("<none>"));
        openPort->click();
        EXPECT_EQ(setting("OpenPort"), QStringLiteral("1"));
        EXPECT_EQ(setting("Start"), QStringLiteral("0"));
        start->click();
        EXPECT_EQ(setting("Start"), QStringLiteral("1"));
        openPort->click();
        EXPECT_EQ(setting("OpenPort"), QStringLiteral("0"));

        const QString entry = folder.filePath("cfg/autostart/kiv-monitor.desktop");
        auto entryText = [&entry] {
            QFile file(entry);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
        };
        EXPECT_FALSE(login->isChecked());
        login->click();
        EXPECT_TRUE(login->isChecked());
        EXPECT_TRUE(entryText().contains("\nHidden=false\n")) << entryText().toStdString();
        EXPECT_TRUE(entryText().contains(
            QStringLiteral("\nExec=%1\n").arg(folder.filePath("kiv-monitor")).toUtf8()))
            << entryText().toStdString();
        login->click();
        EXPECT_FALSE(login->isChecked());
        EXPECT_TRUE(entryText().contains("\nHidden=true\n")) << entryText().toStdString();
    }
    // The close writes the boxes back as they are.
    EXPECT_EQ(Ini_ReadString(folder.filePath("kiv-monitor.ini"), QStringLiteral("Auto"),
                             QStringLiteral("Start"), {}),
              QStringLiteral("1"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

} // namespace
