// What the window shows is true at a glance: the status bar's clock, what
// comes next, the wheels' surroundings, the information page after the paint.
#include "MonitorWindowFixture.h"

#include "base/Formats.h"
#include "core/ScheduleGridModel.h"
#include "sysinfo/InfoTable.h"
#include "widgets/ProgressWheel.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

namespace kiv::test {
namespace {

QDateTime on14Dec(int h, int m, int s = 0)
{
    return QDateTime(QDate(2019, 12, 14), QTime(h, m, s));
}

QStringList tableRows(const QTableView *view)
{
    const QAbstractItemModel *model = view->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

// With automatic mode off nothing else refreshes it: the clock itself moves
// the status bar, the time every minute and the date at midnight.
TEST_F(MonitorWindowTest, StatusBarClockTicksEveryMinuteWithAutomaticModeOff)
{
    clock.setNow(on14Dec(23, 58, 40));
    start();
    auto *time = control<QLabel>("Systembar1_Time");
    auto *date = control<QLabel>("Systembar1_Date");
    EXPECT_EQ(time->text(), QStringLiteral("23:58"));
    const QString firstDay = date->text();
    EXPECT_EQ(firstDay, FormatDateTime(QStringLiteral("ddd dd-MMM-yyyy"), on14Dec(23, 58, 40)));
    EXPECT_FALSE(control<QPushButton>("Auto_spB_Start")->isChecked());

    clock.advanceTo(on14Dec(23, 59, 0));
    EXPECT_TRUE(waitFor([&] { return time->text() == QLatin1String("23:59"); }))
        << time->text().toStdString();
    EXPECT_EQ(date->text(), firstDay);

    const QDateTime midnight(QDate(2019, 12, 15), QTime(0, 0, 0, 20));
    clock.advanceTo(midnight);
    EXPECT_TRUE(waitFor([&] { return time->text() == QLatin1String("00:00"); }))
        << time->text().toStdString();
    EXPECT_EQ(date->text(), FormatDateTime(QStringLiteral("ddd dd-MMM-yyyy"), midnight));
    EXPECT_NE(date->text(), firstDay);
}

// Beside the next-time label: the next milestones of the day with their
// rooms, following the timetable and the minute. The trial timetables at
// 10:00:40 give the times; room 2 takes no part.
TEST_F(MonitorWindowTest, NextMilestonesBesideTheNextTimeLabel)
{
    writeSettings("[Ruang]\nRuang1=Lab Komputer 1\nStatus1=1111111\n"
                  "Ruang2=Aula\nStatus2=0111111\nRuang3=Ruang 3A\nStatus3=1111111\n");
    start(); // 10:00:40
    auto *list = control<QTableView>("NextMilestones_tbl");
    auto *label = control<QLabel>("lbl_NextTime");
    ASSERT_TRUE(list->isVisible());
    // Under the next-time label in the clock panel, clear of the other controls.
    EXPECT_EQ(list->parentWidget(), label->parentWidget());
    EXPECT_GE(list->geometry().top(), label->geometry().bottom());
    EXPECT_LT(list->geometry().left(), label->geometry().right());
    EXPECT_TRUE(list->geometry().intersected(control<QFrame>("Shp_pnl")->geometry()).isEmpty());
    EXPECT_LE(list->geometry().bottom(), control<QFrame>("Panel2")->contentsRect().bottom());
    EXPECT_TRUE(tableRows(list).isEmpty());

    const struct
    {
        const char *item;
        QStringList rows;
    } cases[] = {
        {"Now21", // "Now-2": start 10:02, durations 3 and 4
         {"10:01 | Pra | Lab Komputer 1, Ruang 3A", "10:02 | Mulai | Lab Komputer 1, Ruang 3A",
          "10:03 | 1/2 | Lab Komputer 1"}},
        {"Now01", // "Now-00": start 10:01, durations 1 and 2
         {"10:01 | Mulai | Lab Komputer 1, Ruang 3A", "10:01 | 1/2 | Lab Komputer 1",
          "10:02 | 1/2 | Ruang 3A"}},
        {"Set_mnu_15", // "Now-15": start 09:44, durations 32 and 33
         {"10:01 | 15\" | Lab Komputer 1", "10:02 | 15\" | Ruang 3A",
          "10:12 | 04\" | Lab Komputer 1"}},
        {"Set_mnu_04", // "Now-04": start 09:55, durations 10 and 11
         {"10:01 | 04\" | Lab Komputer 1", "10:02 | 04\" | Ruang 3A",
          "10:05 | Akhir | Lab Komputer 1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        control<QAction>(c.item)->trigger();
        EXPECT_EQ(tableRows(list), c.rows);
    }

    // The minute moves it on by itself.
    clock.advanceTo(on14Dec(10, 1, 0));
    EXPECT_TRUE(waitFor([&] { return tableRows(list).value(0).startsWith("10:02"); }))
        << tableRows(list).join("; ").toStdString();
    EXPECT_EQ(tableRows(list),
              (QStringList{"10:02 | 04\" | Ruang 3A", "10:05 | Akhir | Lab Komputer 1",
                           "10:06 | Akhir | Ruang 3A"}));
    // Every row is painted: each has dark text pixels in the rendered list.
    const QImage image = list->viewport()->grab().toImage();
    for (int r = 0; r < 3; ++r) {
        const QRect cell = list->visualRect(list->model()->index(r, 2));
        int dark = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= std::min(cell.right(), image.width() - 1); ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        EXPECT_GT(dark, 10) << "row " << r;
    }
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
}

// A long room name is cut in its column; its full text is the cell's tooltip.
TEST_F(MonitorWindowTest, RoomNamesShowInFullAsTooltips)
{
    writeSettings("[Ruang]\nRuang1=Laboratorium Bahasa\nStatus1=1111111\n");
    start();
    const QModelIndex name = dm->kiv_ds().index(0, 1);
    EXPECT_EQ(name.data(Qt::ToolTipRole).toString(), QStringLiteral("Laboratorium Bahasa"));
    EXPECT_FALSE(dm->kiv_ds().index(1, 1).data(Qt::ToolTipRole).isValid()); // no name, no tip
}

// The information page measures the processor for half a second: that waits
// until the operator first opens the page, and happens once.
TEST_F(MonitorWindowTest, TheInformationPageIsBuiltWhenFirstShown)
{
    start();
    EXPECT_EQ(dm->Info_mTbl_().size(), 0);
    auto *pages = control<QTabWidget>("mon_pgc");
    pages->setCurrentWidget(control<QWidget>("TabSheet3"));
    EXPECT_EQ(dm->Info_mTbl_().size(), 0);
    pages->setCurrentWidget(control<QWidget>("Info_ts"));
    EXPECT_EQ(dm->Info_mTbl_().size(), 30);
    EXPECT_EQ(control<QTableView>("Info_DbGrid")->model()->rowCount(), 30);
    pages->setCurrentIndex(0);
    pages->setCurrentWidget(control<QWidget>("Info_ts"));
    EXPECT_EQ(dm->Info_mTbl_().size(), 30);
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
}

// The gate wheels sit on the clock panel's own background, not in grey boxes.
TEST_F(MonitorWindowTest, GateWheelsSitOnThePanelsBackground)
{
    start();
    auto *panel = control<QFrame>("Shp_pnl");
    auto *wheel = control<TProgressWheel>("Gate_pgBar1");
    const QImage image = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Between two wheels (x 52..57) is the panel's background; the wheel's
    // corners must show the same colour.
    const QColor between = image.pixelColor(wheel->geometry().right() + 3, 10);
    const QRect w = wheel->geometry();
    for (const QPoint corner : {w.topLeft() + QPoint(1, 1), w.topRight() + QPoint(-1, 1),
                                w.bottomLeft() + QPoint(1, -1), w.bottomRight() + QPoint(-1, -1)})
        EXPECT_EQ(image.pixelColor(corner), between) << corner.x() << "," << corner.y();
}

// Records which widgets receive a paint event.
class PaintRecorder : public QObject
{
public:
    QList<QPointer<QWidget>> painted;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            painted << static_cast<QWidget *>(watched);
        return false;
    }
    // What earlier work asked to lay out or repaint is done, and forgotten.
    void settle()
    {
        SettleWindow();
        painted.clear();
    }
    bool paintedIn(const QWidget *area) const
    {
        return std::any_of(painted.begin(), painted.end(), [area](const QPointer<QWidget> &w) {
            return w && (w == area || area->isAncestorOf(w));
        });
    }
};

// A new minute with nothing running changes the status bar's time (and the
// memory in use), nothing else: only those panels repaint, not the other
// panels, the timetable, the wheels or the message grid. A new panel text
// used to lay out and repaint the whole status bar.
TEST_F(MonitorWindowTest, ANewMinuteRepaintsOnlyThePanelsThatChanged)
{
    writeSettings("[Ruang]\nRuang1=Lab Komputer 1\nStatus1=1111111\n"); // no start, nothing due
    start();
    auto *time = control<QLabel>("Systembar1_Time");
    // The first minute after the start still meets the start-up's own
    // layout work; the minutes after it are what an idle day is made of.
    clock.advanceTo(on14Dec(10, 1, 0));
    ASSERT_TRUE(waitFor([&] { return time->text() == QLatin1String("10:01"); }));
    PaintRecorder recorder;
    qApp->installEventFilter(&recorder);
    recorder.settle();
    clock.advanceTo(on14Dec(10, 2, 0));
    EXPECT_TRUE(waitFor([&] { return recorder.paintedIn(time); })) << time->text().toStdString();
    // One update request repaints all the minute made dirty; anything left is
    // delivered here.
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&recorder);

    EXPECT_EQ(time->text(), QStringLiteral("10:02"));
    for (const char *name : {"Systembar1_Date", "Systembar1_Keys", "m1_dbg", "msg_dbg", "Shp_pnl",
                             "NextMilestones_tbl", "msg_pgc", "m1_btn_Awl"})
        EXPECT_FALSE(recorder.paintedIn(control<QWidget>(name))) << name << " repainted";

    // A new second inside the minute repaints the clock and its wheel only.
    PaintRecorder second;
    qApp->installEventFilter(&second);
    second.settle();
    clock.advanceTo(on14Dec(10, 2, 1));
    auto *bigClock = control<QLabel>("lbl_jam");
    EXPECT_TRUE(waitFor([&] { return second.paintedIn(bigClock); }))
        << bigClock->text().toStdString();
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&second);
    EXPECT_EQ(bigClock->text(), TimeOfDay::fromQTime(QTime(10, 2, 1)).longText());
    for (const char *name : {"Systembar1_Time", "Systembar1_Date", "Systembar1_Keys", "m1_dbg",
                             "msg_dbg", "Shp_pnl", "NextMilestones_tbl", "msg_pgc", "m1_btn_Awl"})
        EXPECT_FALSE(second.paintedIn(control<QWidget>(name))) << name << " repainted";
    // The panels still hold their longest texts.
    auto *memory = control<QLabel>("Systembar1_Memory");
    const QString widest = QStringLiteral("999.999.999 Kb");
    EXPECT_GE(memory->contentsRect().width(), memory->fontMetrics().horizontalAdvance(widest));
    auto *date = control<QLabel>("Systembar1_Date");
    EXPECT_GE(date->contentsRect().width(), date->fontMetrics().horizontalAdvance(date->text()));
    EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('|').toStdString();
}

} // namespace
} // namespace kiv::test
