#include "../integration/zones/RelaySimProcess.h"
#include "AnnounceFixtures.h"
#include "PulseAudioServer.h"
#include "QtPrinters.h"
#include "ShiftedClock.h"
#include "app/Kiv2_U.h"
#include "app/ProgramOptions.h"
#include "audio/AudioEndpoint.h"
#include "automatic/AutomaticMode.h"
#include "base/ErrorBox.h"
#include "base/ProgramPaths.h"
#include "core/Kiv2_DM.h"
#include "zones/RelayLink.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::test;

// The operator's road through the real window: port on, "Now-00", "Start";
// the start announcement reaches kiv-relay-sim and plays on the sound server.
TEST(StartFromWindow, NowZeroThenStartAnnouncesThroughTheController)
{
    KIV_REQUIRE_PULSEAUDIO();
    RelaySimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    QTemporaryDir folder;
    SetAppDir(folder.path());
    QStringList boxes;
    auto previousBox = SetErrorBoxHandler([&](const QString &t) { boxes << t; });
    auto previousException = SetExceptionHandler([&](const QString &t) { boxes << t; });

    {
        QFile ini(folder.filePath("kiv-monitor.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[ComPort]\nPort=1\nBaudRate=38400\nDevice=%1\n"
                                 "[Ruang]\nRuang1=Lab A\nStatus1=1111111\n")
                      .arg(sim.linkPath())
                      .toUtf8());
    }
    CreateMessageStore(folder.path(),
                       QStringLiteral("INSERT INTO msg (id, wkt, msg, sfile, mp3time) "
                                      "VALUES (1, 100, 'Mulai', 'mulai.mp3', 1);"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Sound")));
    MakeToneMp3(folder.filePath("Sound/mulai.mp3"), 0.5);

    ShiftedClock clock;
    clock.startAt(QTime(10, 0, 56));
    auto window = std::make_unique<TFKiv>(nullptr, folder.filePath("kiv-monitor"));
    window->confirmStopDuringExam = [](auto answer) { answer(true); }; // no box in tests
    auto dm = std::make_unique<TDM>(clock, *window, std::make_unique<NoAudioEndpoint>());
    window->attachDataModule(*dm);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->firstRun(); }, 5000));

    window->findChild<QPushButton *>("Com1_spB_Start")->click();
    ASSERT_TRUE(dm->nrComm1().isOpen());
    window->findChild<QAction *>("Now01")->trigger(); // start 10:01, one minute long
    auto *start = window->findChild<QPushButton *>("Auto_spB_Start");
    ASSERT_TRUE(start->isEnabled());
    start->click();
    EXPECT_EQ(start->text(), QStringLiteral("Stop"));
    EXPECT_EQ(window->findChild<QLabel *>("lbl_NextTime")->text(), QStringLiteral("10:01"));

    // 17 when switched on (nothing reported yet), then at 10:01 zone 1, and
    // all off after the sound.
    ASSERT_TRUE(sim.waitForReceivedCount(3, 30000)) << sim.log().toStdString();
    EXPECT_EQ(sim.receivedBytes(), (QList<int>{17, 1, 17}));
    auto *log = window->findChild<QPlainTextEdit *>("hist_mm");
    // The mode switched on, the announcement line just before the sound, and
    // its result with the room and the files once it has played.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return log->toPlainText().split(QLatin1Char('\n')).size() >= 3; }, 5000))
        << log->toPlainText().toStdString();
    const QStringList lines = log->toPlainText().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" | mode otomatis nyala")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("10:01:0")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" | 2 | [1-------] --> [1-------]  ")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral(" | 10:01 Mulai | ruang 1")) &&
                lines[2].endsWith(QStringLiteral(" | selesai")))
        << lines[2].toStdString();
    EXPECT_NE(window->findChild<QLabel *>("lbl_jam")->text(), QStringLiteral("--"));

    // Closing ends automatic mode and the worker before the link closes.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(dm->automaticMode().workerRunning());
    EXPECT_FALSE(dm->nrComm1().isOpen());
    // The one-minute exam's half time falls in the same minute: whether its
    // step had begun or not, the zones are off when the program has gone.
    const auto endsAllOff = [&] {
        const QList<int> bytes = sim.receivedBytes();
        return bytes.mid(0, 3) == QList<int>{17, 1, 17} && bytes.last() == RelayLink::AllOffCode;
    };
    EXPECT_TRUE(QTest::qWaitFor(endsAllOff, 5000)) << sim.log().toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();

    dm.reset();
    window.reset();
    SetErrorBoxHandler(previousBox);
    SetExceptionHandler(previousException);
}

// The README's flow on the demo as --demo lays it, with no other step: the
// port opens without a rate warning, and after "Now-00" and "Start" the start
// announcement opens the three demo rooms' zones and closes them again.
TEST(StartFromWindow, TheDemoAnnouncesAfterNowZeroAndStart)
{
    KIV_REQUIRE_PULSEAUDIO();
    RelaySimProcess sim;
    ASSERT_TRUE(sim.start()) << sim.log().toStdString();
    QTemporaryDir folder;
    ASSERT_EQ(LayDemoData(DemoDataFolderFor(qEnvironmentVariable("KIV_BIN_DIR")), folder.path()),
              QString());
    ASSERT_EQ(LayDemoSettings(folder.filePath("kiv-monitor.ini"), sim.linkPath()), QString());
    SetAppDir(folder.path());
    QStringList boxes;
    auto previousBox = SetErrorBoxHandler([&](const QString &t) { boxes << t; });
    auto previousException = SetExceptionHandler([&](const QString &t) { boxes << t; });

    ShiftedClock clock;
    clock.startAt(QTime(10, 0, 56));
    auto window = std::make_unique<TFKiv>(nullptr, folder.filePath("kiv-monitor"));
    window->confirmStopDuringExam = [](auto answer) { answer(true); }; // no box in tests
    auto dm = std::make_unique<TDM>(clock, *window, std::make_unique<NoAudioEndpoint>());
    window->attachDataModule(*dm);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->firstRun(); }, 5000));

    window->findChild<QPushButton *>("Com1_spB_Start")->click();
    ASSERT_TRUE(dm->nrComm1().isOpen());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString(); // no rate warning
    window->findChild<QAction *>("Now01")->trigger();
    auto *start = window->findChild<QPushButton *>("Auto_spB_Start");
    ASSERT_TRUE(start->isEnabled());
    start->click();
    EXPECT_EQ(window->findChild<QLabel *>("lbl_NextTime")->text(), QStringLiteral("10:01"));

    // Zones 1, 2 and 3 on, then all off once the sounds have played.
    auto announced = [&] {
        const QList<int> bytes = sim.receivedBytes();
        const qsizetype lastZone =
            std::max({bytes.lastIndexOf(1), bytes.lastIndexOf(2), bytes.lastIndexOf(3)});
        return bytes.contains(1) && bytes.contains(2) && bytes.contains(3) &&
               bytes.indexOf(RelayLink::AllOffCode, lastZone) > lastZone;
    };
    ASSERT_TRUE(QTest::qWaitFor(announced, 60000)) << sim.log().toStdString();
    auto *log = window->findChild<QPlainTextEdit *>("hist_mm");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log->toPlainText().isEmpty(); }, 5000));
    EXPECT_TRUE(log->toPlainText().contains(QStringLiteral("10:01:0")))
        << log->toPlainText().toStdString();

    EXPECT_TRUE(window->close());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    dm.reset();
    window.reset();
    SetErrorBoxHandler(previousBox);
    SetExceptionHandler(previousException);
}
