/*
 * Drives the real monitor window against a relay simulator on a pseudo-terminal, checking the port
 * page and the zone commands it sends. SetUp starts the simulator before each test, and
 * startWithSimulator writes settings naming the simulator's link before the window starts. Gate
 * wheel clicks send their number and the "All" button sends 17; the wheel colours follow what the
 * controller reports back. Modal boxes are either gathered by the fixture in errorBoxes or
 * answered with answerNextBox, which must be armed before the click that opens the box.
 */
#include "../integration/zones/RelaySimProcess.h"
#include "MonitorWindowFixture.h"
#include "widgets/ProgressWheel.h"
#include "zones/PortManager.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace kiv;
using namespace kiv::test;

namespace {

// The port page and the zone commands of the real window against
// kiv-relay-sim on a pseudo-terminal.
class PortAndZonesTest : public MonitorWindowTest
{
protected:
    // A failed simulator start stops the test and prints the simulator's log.
    void SetUp() override { ASSERT_TRUE(sim.start()) << sim.log().toStdString(); }

    void startWithSimulator(int baudRate)
    {
        // The settings go in before start() so the window reads the rate and the simulator's link
        // when it starts.
        writeSettings(QStringLiteral("[ComPort]\nPort=1\nBaudRate=%1\nDevice=%2\n")
                          .arg(baudRate)
                          .arg(sim.linkPath())
                          .toUtf8());
        start();
    }

    // Answers the next modal box with its default button and keeps its text.
    void answerNextBox()
    {
        // The zero-delay timer fires inside the modal box's own event loop, after the click has
        // opened the box.
        QTimer::singleShot(0, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                box->done(QMessageBox::Ok);
            }
        });
    }

    RelaySimProcess sim;
    QStringList boxes;
};

} // namespace

TEST_F(PortAndZonesTest, GateWheelClickReachesTheControllerAndTheWheelFollowsItsReport)
{
    startWithSimulator(38400);
    auto *toggle = control<QPushButton>("Com1_spB_Start");
    auto *all = control<QPushButton>("Shp_btn_All");
    EXPECT_FALSE(all->isEnabled());
    // The machine's devices are read when the operator first opens the page.
    auto *devices = control<QComboBox>("Com1_nrDeviceBox");
    // The device list stays unread until the tab holding TabSheet3 is made current.
    EXPECT_FALSE(dm->portManager().devicesRead());
    auto *pages = control<QTabWidget>("mon_pgc");
    pages->setCurrentWidget(control<QWidget>("TabSheet3"));
    EXPECT_TRUE(dm->portManager().devicesRead());
    EXPECT_EQ(devices->currentText(), sim.linkPath());

    toggle->click();
    ASSERT_TRUE(dm->nrComm1().isOpen());
    EXPECT_EQ(toggle->text(), QStringLiteral("On"));
    EXPECT_TRUE(all->isEnabled());
    EXPECT_TRUE(control<QPushButton>("Auto_spB_Start")->isEnabled());
    EXPECT_TRUE(errorBoxes.isEmpty()); // 38400 is the controller's rate
    EXPECT_EQ(setting("ComPort1", "BaudRate"), QStringLiteral("38400"));

    TProgressWheel *wheel3 = window->gateWheel(3);
    QTest::mouseClick(wheel3, Qt::LeftButton);
    ASSERT_TRUE(sim.waitForReceivedCount(1));
    // Each wheel sends its own number as one byte, so wheel 3 sends 3.
    EXPECT_EQ(sim.receivedBytes(), QList<int>{3});
    EXPECT_TRUE(waitFor([&] { return wheel3->colorInner() == QColor(0, 255, 0); }));
    EXPECT_EQ(window->gateWheel(2)->colorInner(), QColor(Qt::white));

    all->click();
    ASSERT_TRUE(sim.waitForReceivedCount(2));
    // "All" sends 17 after the earlier 3 and turns the green wheel white again.
    EXPECT_EQ(sim.receivedBytes(), (QList<int>{3, 17}));
    EXPECT_TRUE(waitFor([&] { return wheel3->colorInner() == QColor(Qt::white); }));
}

TEST_F(PortAndZonesTest, OpeningAtAnotherRateWarnsAndClosingSwitchesTheZonesOff)
{
    startWithSimulator(19200);
    control<QPushButton>("Com1_spB_Start")->click();
    ASSERT_TRUE(dm->nrComm1().isOpen());
    // At 19200 the link still opens, and the only warning names the controller's rate of 38400.
    EXPECT_EQ(errorBoxes, QStringList{"Atur Baud rate ke : 38400"});

    QTest::mouseClick(window->gateWheel(5), Qt::LeftButton);
    ASSERT_TRUE(sim.waitForLog(QStringLiteral("TX [----5---]")));
    ASSERT_TRUE(waitFor([&] { return dm->nrComm1().zoneState().text() == "[----5---]"; }));

    EXPECT_TRUE(window->close());
    ASSERT_TRUE(sim.waitForReceivedCount(2));
    // Closing the window sends 17 after wheel 5's byte, before the link shuts.
    EXPECT_EQ(sim.receivedBytes(), (QList<int>{5, 17})); // all off before the link closed
    EXPECT_FALSE(dm->nrComm1().isOpen());
    EXPECT_EQ(setting("ComPort", "BaudRate"), QStringLiteral("19200"));
}

TEST_F(PortAndZonesTest, NoDeviceChosenGivesTheErrorBoxAndLeavesTheLinkClosed)
{
    // Port=99 with no Device line leaves no device chosen.
    writeSettings("[ComPort]\nPort=99\nBaudRate=38400\n");
    start();
    answerNextBox();
    control<QPushButton>("Com1_spB_Start")->click();
    EXPECT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes, QStringList{"ERROR: Posisi Serial Port SALAH"});
    EXPECT_FALSE(dm->nrComm1().isOpen());
    EXPECT_FALSE(control<QPushButton>("Shp_btn_All")->isEnabled());
    // With the link closed a wheel click sends nothing.
    QTest::mouseClick(window->gateWheel(1), Qt::LeftButton);
    EXPECT_TRUE(sim.receivedBytes().isEmpty());
}
