#include "MonitorWindowFixture.h"

#include "app/TimetableGrid.h"
#include "core/ScheduleGridModel.h"
#include "schedule/MilestoneScan.h"
#include "schedule/ScheduleTable.h"
#include "widgets/ProgressWheel.h"

#include <QHeaderView>
#include <QImage>
#include <QTabWidget>

namespace kiv::test {
namespace {

const QColor Green(0, 128, 0);
const QColor Yellow(255, 255, 0);

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

class TimetablePaintTest : public MonitorWindowTest
{
protected:
    // The grid as it is on screen, with the rectangle of one cell as the
    // grid paints it (the grid lines to its right and below excluded).
    QImage render()
    {
        TimetableGrid *grid = control<TimetableGrid>("m1_dbg");
        grid->clearSelection();
        grid->setCurrentIndex(QModelIndex());
        control<QTabWidget>("mon_pgc")->setCurrentIndex(0);
        return grid->viewport()->grab().toImage();
    }
    QRect cell(int row, int column) const
    {
        // The grid paints a cell inside its grid lines, as visualRect gives it.
        return control<TimetableGrid>("m1_dbg")->visualRect(dm->kiv_ds().index(row, column));
    }
    static QColor at(const QImage &image, int x, int y) { return image.pixelColor(x, y); }
};

TEST_F(TimetablePaintTest, ProgressCellsDrawTheBarAndMoveTheGateWheelOfTheirRoom)
{
    writeSettings("[Ruang]\n");
    start(); // at 10:00:40
    // Room 3 sits in the first row: 24 minutes of 100 have passed. Room 5 has
    // not started. Each wheel follows the row that carries its number.
    ScheduleRow r = table().row(0);
    r.no = 3;
    r.ruang = QStringLiteral("R103");
    r.sts = true;
    r.w_awl = TimeOfDay::fromHms(9, 36);
    r.drs = 100;
    table().post(0, r);
    ScheduleRow later = table().row(1);
    later.no = 5;
    later.sts = true;
    later.w_awl = TimeOfDay::fromHms(11, 0);
    later.drs = 60;
    table().post(1, later);
    ScheduleRow swapped = table().row(2); // room 3's row gets number 1
    swapped.no = 1;
    table().post(2, swapped);
    ASSERT_EQ(dm->kiv_ds().index(0, 11).data(ScheduleGridModel::ProgRole).toInt(), 24);

    const QImage image = render();
    const QRect c = cell(0, 11);
    ASSERT_EQ(c.width(), 137);
    // round(137 * 0.24) = 33: the bar covers x = L+1 .. L+31, y = T+5 .. B-1.
    const int l = c.left();
    const int t = c.top();
    const int b = c.top() + c.height();
    EXPECT_EQ(at(image, l + 1, t + 5), Green);
    EXPECT_EQ(at(image, l + 31, b - 2), Green);
    EXPECT_EQ(at(image, l + 16, t + 10), Green);
    EXPECT_NE(at(image, l + 32, t + 10), Green); // the right inset
    EXPECT_NE(at(image, l + 1, t + 4), Green);   // the top gap
    EXPECT_NE(at(image, l, t + 10), Green);      // the left inset
    EXPECT_NE(at(image, l + 16, b - 1), Green);  // the bottom inset
    // Column 10 shows the percentage as text only.
    const QRect percent = cell(0, 10);
    EXPECT_NE(at(image, percent.left() + 2, percent.top() + 8), Green);
    // No bar for a room that has not started.
    const QRect none = cell(1, 11);
    EXPECT_NE(at(image, none.left() + 5, none.top() + 10), Green);

    EXPECT_EQ(window->gateWheel(3)->position(), 24);
    EXPECT_EQ(window->gateWheel(5)->position(), 0);
    EXPECT_EQ(window->gateWheel(1)->position(), 0);
}

TEST_F(TimetablePaintTest, TimesEqualToNextTimeAreMarkedYellow)
{
    writeSettings("[Ruang]\nRuang1=R101\nDrs1=60\nAwl1=09:30:00\nStatus1=1111111\n"
                  "Ruang2=R102\nDrs2=30\nAwl2=10:15:00\nStatus2=1111111\n"
                  "Ruang3=R103\nDrs3=60\nAwl3=09:30:00\nStatus3=0111111\n");
    start(); // at 10:00:40
    auto yellowAt = [&](const QImage &image, int row, int column) {
        const QRect c = cell(row, column);
        return at(image, c.left() + 2, c.top() + 2) == Yellow;
    };

    // Before automatic mode has run nothing is pending: no mark.
    QImage image = render();
    for (int row = 0; row < 3; ++row)
        for (int column = 4; column <= 8; ++column)
            EXPECT_FALSE(yellowAt(image, row, column)) << row << "," << column;

    // Automatic mode shows each NextTime it finds; the marks follow it.
    dm->scan().setNextTime(TimeOfDay::fromHms(10, 15));
    window->showNextTime(QStringLiteral("10:15"));
    image = render();
    EXPECT_TRUE(yellowAt(image, 0, 6));  // room 1's 15" mark at 10:15
    EXPECT_TRUE(yellowAt(image, 1, 4));  // room 2 starts at 10:15
    EXPECT_FALSE(yellowAt(image, 0, 4)); // 09:30
    EXPECT_FALSE(yellowAt(image, 0, 5)); // 10:00
    EXPECT_FALSE(yellowAt(image, 0, 8)); // 10:30
    EXPECT_FALSE(yellowAt(image, 2, 6)); // an inactive room has no derived times
    EXPECT_FALSE(yellowAt(image, 0, 9)); // only the time columns are marked

    dm->scan().setNextTime(TimeOfDay::fromHms(23, 59));
    window->showNextTime(QStringLiteral("23:59"));
    image = render();
    EXPECT_FALSE(yellowAt(image, 0, 6));
    EXPECT_FALSE(yellowAt(image, 1, 4));
}

TEST_F(TimetablePaintTest, GateWheelsFollowTheTimetableWhileTheGridIsNotPainted)
{
    writeSettings("[Ruang]\n");
    start(); // at 10:00:40
    TimetableGrid *grid = control<TimetableGrid>("m1_dbg");
    auto *pages = control<QTabWidget>("mon_pgc");
    pages->setCurrentIndex(pages->indexOf(control<QWidget>("TabSheet3")));
    ASSERT_FALSE(grid->isVisible());
    PaintCounter paints;
    grid->viewport()->installEventFilter(&paints);

    // Room 3 started at 09:36 for 100 minutes: 24 % now, 34 % at 10:10.
    const int row = 2; // the row that carries number 3
    ScheduleRow r = table().row(row);
    ASSERT_EQ(r.no, 3);
    r.sts = true;
    r.w_awl = TimeOfDay::fromHms(9, 36);
    r.drs = 100;
    table().post(row, r);
    EXPECT_EQ(window->gateWheel(3)->position(), 24);
    clock.advanceTo(QDateTime(QDate(2019, 12, 14), QTime(10, 10, 0)));
    EXPECT_TRUE(waitFor([&] { return window->gateWheel(3)->position() == 34; }))
        << window->gateWheel(3)->position();
    EXPECT_EQ(paints.count, 0);
}

TEST_F(TimetablePaintTest, TheHeaderShowsTheBandsOverTheirColumns)
{
    start();
    auto *header = control<TimetableGrid>("m1_dbg")->horizontalHeader();
    EXPECT_EQ(header->height(), 50);
    for (int c = 0; c < 18; ++c)
        EXPECT_EQ(header->sectionSize(c), TimetableColumns()[size_t(c)].width) << c;
    EXPECT_EQ(control<TimetableGrid>("m1_dbg")->verticalHeader()->defaultSectionSize(), 20);
    EXPECT_EQ(control<TimetableGrid>("m1_dbg")->verticalHeader()->width(), 11);
}

} // namespace
} // namespace kiv::test
