#include "widgets/StillBackdrop.h"
#include "widgets/ProgressWheel.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using kiv::StillBackdrop;

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A window like the monitor's clock corner: a tab page, a styled panel on it,
// and on the panel a large clock text and a seconds wheel, both see-through.
struct ClockCorner
{
    QWidget window;
    QTabWidget *tabs;
    QFrame *panel;
    QLabel *clock;
    TProgressWheel *wheel;

    ClockCorner()
    {
        window.setGeometry(40, 40, 320, 200);
        auto *layout = new QVBoxLayout(&window);
        tabs = new QTabWidget;
        layout->addWidget(tabs);
        auto *page = new QWidget;
        tabs->addTab(page, QStringLiteral("Monitor"));
        tabs->addTab(new QWidget, QStringLiteral("Log"));
        panel = new QFrame(page);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setGeometry(4, 4, 260, 90);
        clock = new QLabel(QStringLiteral("07:59:58"), panel);
        QFont big = clock->font();
        big.setPointSize(22);
        clock->setFont(big);
        clock->setGeometry(5, 6, 150, 36);
        wheel = new TProgressWheel(panel);
        wheel->setGeometry(160, 10, 43, 35);
        wheel->setMax(60);
        wheel->setInnerSize(40);
        wheel->setShowText(false);
    }

    void tick(const QString &text, int second)
    {
        clock->setText(text);
        wheel->setPosition(second);
        clock->repaint();
        wheel->repaint();
    }

    // What the window shows: its backing store, not a fresh rendering.
    QImage shown() const
    {
        return window.screen()
            ->grabWindow(window.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

struct Pair
{
    ClockCorner kept;  // with backdrops
    ClockCorner plain; // without: the reference of what must be seen
    StillBackdrop *clockBackdrop;
    StillBackdrop *wheelBackdrop;

    Pair()
        : clockBackdrop(StillBackdrop::keepBehind(kept.clock)),
          wheelBackdrop(StillBackdrop::keepBehind(kept.wheel))
    {
        for (ClockCorner *corner : {&kept, &plain}) {
            corner->window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&corner->window));
        }
        paintWhole();
    }

    // Both windows painted whole, then the event loop, where the pictures
    // asked for during the paint are taken.
    void paintWhole()
    {
        kept.window.repaint();
        plain.window.repaint();
        QCoreApplication::processEvents();
    }

    void tick(const QString &text, int second)
    {
        kept.tick(text, second);
        plain.tick(text, second);
    }
};

TEST(StillBackdrop, EachTickLooksAsWithoutItAndPaintsNothingBehind)
{
    Pair pair;
    ASSERT_TRUE(pair.clockBackdrop->holdsPicture());
    ASSERT_TRUE(pair.wheelBackdrop->holdsPicture());
    EXPECT_TRUE(pair.kept.clock->testAttribute(Qt::WA_OpaquePaintEvent));

    const int clockPictures = pair.clockBackdrop->pictureCount();
    const int wheelPictures = pair.wheelBackdrop->pictureCount();
    PaintCounter behind;
    pair.kept.panel->installEventFilter(&behind);
    pair.kept.tabs->installEventFilter(&behind);
    PaintCounter behindPlain;
    pair.plain.panel->installEventFilter(&behindPlain);

    const struct
    {
        const char *text;
        int second;
    } ticks[] = {{"07:59:59", 59}, {"08:00:00", 0},  {"08:00:01", 1},
                 {"8:00:02", 2},   {"08:00:15", 15}, {"08:00:16", 16}};
    for (const auto &t : ticks) {
        pair.tick(QString::fromLatin1(t.text), t.second);
        EXPECT_EQ(pair.kept.shown(), pair.plain.shown()) << t.text;
    }
    // The reference repaints its panel at every tick; the kept one never,
    // and takes no new picture.
    EXPECT_GE(behindPlain.paints, 2 * int(std::size(ticks)));
    EXPECT_EQ(behind.paints, 0);
    EXPECT_EQ(pair.clockBackdrop->pictureCount(), clockPictures);
    EXPECT_EQ(pair.wheelBackdrop->pictureCount(), wheelPictures);
}

// A change of what lies behind the clock drops the picture; the next paint
// sees through and a new picture is taken, so the window never shows the old look.
TEST(StillBackdrop, AChangeBehindIsShownAndTakenAgain)
{
    const struct
    {
        const char *name;
        std::function<void(ClockCorner &)> change;
    } changes[] = {
        {"the panel's colour",
         [](ClockCorner &c) {
             QPalette palette = c.panel->palette();
             palette.setColor(QPalette::Window, QColor(200, 240, 200));
             c.panel->setPalette(palette);
             c.panel->setAutoFillBackground(true);
         }},
        // Onto the panel's frame, so what lies behind is no longer plain.
        {"the clock moved", [](ClockCorner &c) { c.clock->move(0, 0); }},
        {"the panel disabled", [](ClockCorner &c) { c.panel->setEnabled(false); }},
        {"the page shown again",
         [](ClockCorner &c) {
             c.tabs->setCurrentIndex(1);
             c.tabs->setCurrentIndex(0);
         }},
        {"the panel's frame", [](ClockCorner &c) { c.panel->setFrameShape(QFrame::Box); }},
        {"the window resized", [](ClockCorner &c) { c.window.resize(360, 240); }},
    };
    for (const auto &c : changes) {
        Pair pair;
        pair.tick(QStringLiteral("08:00:01"), 1);
        c.change(pair.kept);
        c.change(pair.plain);
        QApplication::sendPostedEvents(); // the layout's moves and resizes
        pair.paintWhole();
        pair.tick(QStringLiteral("08:00:02"), 2);
        EXPECT_EQ(pair.kept.shown(), pair.plain.shown()) << c.name;
        EXPECT_TRUE(pair.clockBackdrop->holdsPicture()) << c.name;
        pair.tick(QStringLiteral("08:00:03"), 3);
        EXPECT_EQ(pair.kept.shown(), pair.plain.shown()) << c.name;
    }
}

} // namespace
