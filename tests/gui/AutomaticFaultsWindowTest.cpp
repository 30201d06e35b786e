// Faults of automatic mode as the operator meets them in the real window, with
// kiv-relay-sim on a pseudo-terminal, a real Kiv.db3 and real playback into
// the sound server. The clock runs at real speed, shifted to just before the
// announcement.

#include "../integration/zones/RelaySimProcess.h"
#include "AnnounceFixtures.h"
#include "PulseAudioServer.h"
#include "QtPrinters.h"
#include "ShiftedClock.h"
#include "announce/Announcer.h"
#include "announce/MessageTableModel.h"
#include "app/Kiv2_U.h"
#include "audio/AudioEndpoint.h"
#include "automatic/AutomaticMode.h"
#include "base/ErrorBox.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include "core/Kiv2_DM.h"
#include "zones/RelayLink.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kiv;
using namespace kiv::test;

namespace {

class AutomaticFaultsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KIV_REQUIRE_PULSEAUDIO();
        ASSERT_TRUE(sim.start()) << sim.log().toStdString();
        SetAppDir(folder.path());
        previousBox = SetErrorBoxHandler([this](const QString &t) { boxes << t; });
        previousException = SetExceptionHandler([this](const QString &t) { boxes << t; });
        QFile ini(settingsFile());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[ComPort]\nPort=1\nBaudRate=38400\nDevice=%1\n"
                                 "[Ruang]\nRuang1=Lab A\nStatus1=1111111\n")
                      .arg(sim.linkPath())
                      .toUtf8());
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Sound")));
    }

    void TearDown() override
    {
        dm.reset();
        window.reset();
        SetErrorBoxHandler(previousBox);
        SetExceptionHandler(previousException);
    }

    QString settingsFile() const { return folder.filePath(QStringLiteral("kiv-monitor.ini")); }

    // The window with the link open and all zones reported off; room 1 starts
    // at 10:01 and lasts a minute.
    void start(const QTime &at)
    {
        clock.startAt(at);
        window = std::make_unique<TFKiv>(nullptr, folder.filePath(QStringLiteral("kiv-monitor")));
        window->confirmStopDuringExam = [](auto answer) { answer(true); }; // no box in tests
        dm = std::make_unique<TDM>(clock, *window, std::make_unique<NoAudioEndpoint>());
        window->attachDataModule(*dm);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->firstRun(); }, 5000));
        control<QPushButton>("Com1_spB_Start")->click();
        ASSERT_TRUE(dm->nrComm1().isOpen());
        control<QPushButton>("Shp_btn_All")->click();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return dm->nrComm1().zoneState().text() == QStringLiteral("[--------]"); },
            10000));
        // The scene starts now, however long the start-up took.
        clock.startAt(at);
        control<QAction>("Now01")->trigger();
    }

    template <typename T> T *control(const char *name) const
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void selectMessage(qint64 id)
    {
        MessageTableModel &model = dm->msg_zq_();
        const int idColumn = model.columnOf(QStringLiteral("id"));
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.data(model.index(row, idColumn)).toLongLong() == id) {
                control<QTableView>("msg_dbg")->setCurrentIndex(model.index(row, idColumn));
                return;
            }
        }
        FAIL() << "no message " << id;
    }

    RelaySimProcess sim;
    QTemporaryDir folder;
    ShiftedClock clock;
    std::unique_ptr<TFKiv> window;
    std::unique_ptr<TDM> dm;
    QStringList boxes;
    MessageHandler previousBox;
    MessageHandler previousException;
};

} // namespace

// The operator plays a file by hand, an automatic announcement falls due and
// waits for it, and the window is closed right then (a SIGTERM closes it the
// same way). The close ends the waiting worker, writes everything and needs
// no byte on the wire; the operator's file kept the exam rooms closed.
TEST_F(AutomaticFaultsWindow, CloseDuringAnOperatorsFileWithAnAnnouncementWaiting)
{
    CreateMessageStore(folder.path(),
                       QStringLiteral("INSERT INTO msg (id, wkt, msg, sfile, mp3time) "
                                      "VALUES (1, 100, 'Mulai', 'mulai.mp3', 1);"
                                      "INSERT INTO msg (id, wkt, msg, sfile, mp3time) "
                                      "VALUES (2, 7, 'Operator', 'panjang.mp3', 4);"));
    MakeToneMp3(folder.filePath("Sound/mulai.mp3"), 0.3);
    MakeToneMp3(folder.filePath("Sound/panjang.mp3"), 4.0, 550);
    start(QTime(10, 0, 58, 500));
    auto *autoStart = control<QPushButton>("Auto_spB_Start");
    autoStart->click();
    ASSERT_EQ(autoStart->text(), QStringLiteral("Stop"));
    const int bytesBefore = int(sim.receivedBytes().size());
    selectMessage(2);

    // While the operator's file plays: once the worker's step waits its
    // turn behind it, close the window.
    bool closeTried = false;
    bool closed = false;
    qint64 closeMs = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (closeTried || dm->announcer().queued() < 1)
            return;
        closeTried = true;
        QElapsedTimer took;
        took.start();
        closed = window->close();
        closeMs = took.elapsed();
    });
    watch.start(20);
    control<QAction>("msg1_mnu_Play")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closeTried; }, 30000))
        << "the announcement never queued behind the operator's file";
    watch.stop();

    ASSERT_TRUE(closeTried) << "the announcement never queued behind the operator's file";
    EXPECT_TRUE(closed);
    std::cout << "close inside the operator's playback took " << closeMs << " ms\n";
    EXPECT_FALSE(dm->automaticMode().workerRunning());
    EXPECT_FALSE(dm->nrComm1().isOpen());
    // No zone byte while the operator's file played, none at the close.
    EXPECT_EQ(sim.receivedBytes().size(), bytesBefore) << sim.log().toStdString();
    EXPECT_EQ(sim.receivedBytes().last(), 17);
    auto setting = [&](const char *section, const char *key) {
        return Ini_ReadString(settingsFile(), QString::fromLatin1(section),
                              QString::fromLatin1(key), QStringLiteral("<none>"));
    };
    EXPECT_EQ(setting("Delay", "Com_TX"), QStringLiteral("300"));
    EXPECT_EQ(setting("Ruang", "Awl1"), QStringLiteral("10:01:00"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// A sound file that cannot be played: the zone closes, the Log page and the red
// panel say which file, no modal box stops anything, automatic mode goes on;
// with the link closed the operator can still stop it.
TEST_F(AutomaticFaultsWindow, AFailedAnnouncementIsShownAndStopWorksWithTheLinkClosed)
{
    CreateMessageStore(folder.path(),
                       QStringLiteral("INSERT INTO msg (id, wkt, msg, sfile, mp3time) "
                                      "VALUES (1, 100, 'Mulai', 'rusak.mp3', 1);"));
    QFile broken(folder.filePath("Sound/rusak.mp3"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    start(QTime(10, 0, 58, 500));
    auto *autoStart = control<QPushButton>("Auto_spB_Start");
    autoStart->click();

    auto *panel = control<QLabel>("Systembar1_Error");
    auto *log = control<QPlainTextEdit>("hist_mm");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }, 60000))
        << log->toPlainText().toStdString();
    const QString told = panel->property("fullText").toString();
    EXPECT_TRUE(told.contains(QStringLiteral(" | 2 | Gagal: "))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("rusak.mp3"))) << told.toStdString();
    EXPECT_TRUE(log->toPlainText().contains(told)) << log->toPlainText().toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    // The zone was closed and the day goes on: the end at 10:02 is pending.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return sim.receivedBytes().mid(sim.receivedBytes().size() - 2) == QList<int>{1, 17};
        },
        30000))
        << sim.log().toStdString();
    EXPECT_EQ(autoStart->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(dm->automaticMode().workerRunning());

    const QImage stopIcon = autoStart->icon().pixmap(16).toImage();

    // The adapter is switched off; "Stop" still works. The room's exam runs
    // until 10:02, so the stop is asked first, and the default keeps it on.
    control<QPushButton>("Com1_spB_Start")->click();
    ASSERT_FALSE(dm->nrComm1().isOpen());
    EXPECT_TRUE(autoStart->isEnabled());
    int asked = 0;
    window->confirmStopDuringExam = [&](auto answer) {
        ++asked;
        answer(false);
    };
    autoStart->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(autoStart->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(autoStart->isChecked());
    EXPECT_TRUE(dm->automaticMode().workerRunning());
    window->confirmStopDuringExam = [&](auto answer) {
        ++asked;
        answer(true);
    };
    autoStart->click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(autoStart->text(), QStringLiteral("Start"));
    // The toggle's picture says what a click does now.
    EXPECT_NE(autoStart->icon().pixmap(16).toImage(), stopIcon);
    EXPECT_FALSE(autoStart->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dm->automaticMode().workerRunning(); }, 10000));
    EXPECT_FALSE(autoStart->isEnabled()); // a start needs the link

    // The panel stays until the operator clicks it away.
    EXPECT_TRUE(panel->isVisible());
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
}
