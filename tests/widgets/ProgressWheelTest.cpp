/*
 * Tests TProgressWheel by rendering it to images and reading pixels. The done sector, remaining
 * ring and inner disc are sampled at clock angles and radii from the disc centre, and text is
 * found by its dark bounding box. MakeWheel gives each wheel a blue window colour, so pixels
 * outside the disc stand apart from the silver ring and red sector. Beyond drawing, the tests
 * cover clamping, named properties, the click signal, and the colour blend and angle helpers. They
 * also check when the wheel repaints: settings made before a paint, unchanged repaints and
 * text-only changes do not redraw the disc, and step-by-step redraws must match a wheel drawn
 * whole.
 */
#include "widgets/ProgressWheel.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The blue window colour differs from every colour the wheel draws by default, so it marks pixels
// the disc leaves untouched.
const QColor Background(0, 0, 255);
const QColor Silver(192, 192, 192);
const QColor Red(255, 0, 0);
const QColor White(255, 255, 255);

// Black WindowText keeps the text well under DarkBox's threshold.
std::unique_ptr<TProgressWheel> MakeWheel(int w, int h)
{
    auto wheel = std::make_unique<TProgressWheel>();
    QPalette palette = wheel->palette();
    palette.setColor(QPalette::Window, Background);
    palette.setColor(QPalette::WindowText, Qt::black);
    wheel->setPalette(palette);
    wheel->resize(w, h);
    return wheel;
}

QImage Render(TProgressWheel &wheel)
{
    // Converting to RGB32 drops alpha, so compared images and pixel colours do not depend on the
    // grab's format.
    return wheel.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixel at 'radius' pixels from 'centre', 'clockDeg' degrees clockwise from 12 o'clock.
QColor At(const QImage &image, QPointF centre, double radius, double clockDeg)
{
    // clockDeg 0 points straight up (y decreasing) and 90 points right: from centre (25, 24) at
    // radius 21, 90 degrees gives (46, 24).
    const double a = clockDeg * M_PI / 180.0;
    const QPointF p = centre + QPointF(radius * std::sin(a), -radius * std::cos(a));
    // floor picks the pixel that contains the point.
    return image.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
}

::testing::AssertionResult Near(const QColor &actual, const QColor &expected, int tolerance = 0)
{
    // Every colour channel must be within tolerance; alpha is not compared.
    if (std::abs(actual.red() - expected.red()) <= tolerance &&
        std::abs(actual.green() - expected.green()) <= tolerance &&
        std::abs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.red() << "," << actual.green() << "," << actual.blue()
           << "), expected (" << expected.red() << "," << expected.green() << "," << expected.blue()
           << ") within " << tolerance;
}

// The box around every pixel that is clearly dark (the text, in black).
QRect DarkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel below 96 in all channels counts as dark; black text qualifies, while red
            // (255, 0, 0) does not because of its red channel.
            if (c.red() < 96 && c.green() < 96 && c.blue() < 96)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

QString PaintedText(TProgressWheel &wheel)
{
    QString seen;
    // OnText passes the text by reference during paint; the last value seen is the one drawn.
    auto connection = QObject::connect(&wheel, &TProgressWheel::OnText,
                                       [&seen](TProgressWheel *, QString &text) { seen = text; });
    Render(wheel);
    // Disconnect before returning, because the lambda holds a reference to the local seen.
    QObject::disconnect(connection);
    return seen;
}

// 50 x 48 gate wheel: disc 48 across at x 1..48, centre (25, 24), ring 18..24.
const QPointF GateCentre(25.0, 24.0);
// 21 lies midway in the ring from 18 to 24, away from the smoothing at both edges.
constexpr double GateRing = 21.0;

TEST(ProgressWheel, DefaultsDrawASilverRingWithWhiteCentreAndZeroPercent)
{
    auto wheel = MakeWheel(50, 48);
    EXPECT_EQ(wheel->position(), 0);
    EXPECT_EQ(wheel->min(), 0);
    EXPECT_EQ(wheel->max(), 100);
    // InnerSize is a percentage of the disc: 75 of 48 gives a 36-pixel inner disc, radius 18.
    EXPECT_EQ(wheel->innerSize(), 75);
    EXPECT_EQ(wheel->startAngle(), 0);
    EXPECT_EQ(wheel->colorDoneMin(), QColor(128, 0, 0));
    EXPECT_EQ(wheel->colorDoneMax(), Red);
    EXPECT_EQ(wheel->colorRemain(), Silver);
    EXPECT_EQ(wheel->colorInner(), White);
    EXPECT_TRUE(wheel->showText());
    EXPECT_EQ(wheel->text(), QString());
    EXPECT_EQ(wheel->gradientMode(), TProgressWheel::gmNone);
    EXPECT_EQ(wheel->progressAlign(), TProgressWheel::paCenter);

    const QImage image = Render(*wheel);
    for (double angle : {0.0, 45.0, 90.0, 135.0, 180.0, 225.0, 270.0, 315.0})
        EXPECT_TRUE(Near(At(image, GateCentre, GateRing, angle), Silver)) << angle;
    // Centred horizontally: column 0 and column 49 lie outside the disc.
    EXPECT_TRUE(Near(image.pixelColor(0, 24), Background));
    EXPECT_TRUE(Near(image.pixelColor(49, 24), Background));
    // Columns 1 and 48 are the rim, smoothed against the background, hence the tolerance of 40.
    EXPECT_TRUE(Near(image.pixelColor(1, 24), Silver, 40));
    EXPECT_TRUE(Near(image.pixelColor(48, 24), Silver, 40));
    // Inner disc of 75 %: 36 pixels across, white well inside it, silver outside.
    EXPECT_TRUE(Near(At(image, GateCentre, 16.5, 45), White));
    // 16.5 is inside radius 18, and 19.5 is just outside it, in the ring.
    EXPECT_TRUE(Near(At(image, GateCentre, 19.5, 45), Silver));
    // The percentage comes from the position within the range: 0 of 0..100 gives "0%".
    EXPECT_EQ(PaintedText(*wheel), "0%");
}

TEST(ProgressWheel, QuarterPositionFillsTwelveToThreeOClock)
{
    auto wheel = MakeWheel(50, 48);
    wheel->setPosition(25);
    const QImage image = Render(*wheel);
    // 25 of 0..100 is a quarter turn, 0 to 90 degrees; the samples stay 8 degrees clear of both
    // edges.
    for (double angle : {8.0, 45.0, 82.0})
        EXPECT_TRUE(Near(At(image, GateCentre, GateRing, angle), Red)) << angle;
    for (double angle : {98.0, 180.0, 270.0, 352.0})
        EXPECT_TRUE(Near(At(image, GateCentre, GateRing, angle), Silver)) << angle;
    EXPECT_EQ(PaintedText(*wheel), "25%");
}

TEST(ProgressWheel, StartAngleTurnsTheSectorClockwise)
{
    auto wheel = MakeWheel(50, 48);
    wheel->setStartAngle(90);
    wheel->setPosition(25);
    const QImage image = Render(*wheel);
    // With StartAngle 90, the same quarter runs from 3 to 6 o'clock, 90 to 180 degrees.
    EXPECT_TRUE(Near(At(image, GateCentre, GateRing, 135), Red));
    EXPECT_TRUE(Near(At(image, GateCentre, GateRing, 45), Silver));
    EXPECT_TRUE(Near(At(image, GateCentre, GateRing, 225), Silver));
}

TEST(ProgressWheel, PositionAtMaxFillsTheWholeRing)
{
    auto wheel = MakeWheel(50, 48);
    wheel->setPosition(100);
    const QImage image = Render(*wheel);
    for (int angle = 0; angle < 360; angle += 30)
        EXPECT_TRUE(Near(At(image, GateCentre, GateRing, angle), Red)) << angle;
    EXPECT_TRUE(Near(At(image, GateCentre, 16.5, 45), White));
    EXPECT_EQ(PaintedText(*wheel), "100%");
}

TEST(ProgressWheel, PositionAtMinDrawsNoSector)
{
    auto wheel = MakeWheel(50, 48);
    wheel->setMin(20);
    // A position equal to Min sweeps zero degrees, so nothing red appears.
    wheel->setPosition(20);
    const QImage image = Render(*wheel);
    for (int angle = 0; angle < 360; angle += 30)
        EXPECT_TRUE(Near(At(image, GateCentre, GateRing, angle), Silver)) << angle;
}

TEST(ProgressWheel, TextReplacesThePercentage)
{
    auto wheel = MakeWheel(50, 48);
    wheel->setPosition(60);
    wheel->setText("3");
    EXPECT_EQ(PaintedText(*wheel), "3");

    auto percent = MakeWheel(50, 48);
    percent->setPosition(60);
    EXPECT_EQ(PaintedText(*percent), "60%");
    // At the same position, the one-character text must be narrower than "60%" and sit inside the
    // wheel, within the box from (10, 10) to (39, 37).
    const QRect digit = DarkBox(Render(*wheel));
    const QRect percentage = DarkBox(Render(*percent));
    ASSERT_FALSE(digit.isEmpty());
    EXPECT_LT(digit.width(), percentage.width());
    EXPECT_TRUE(QRect(10, 10, 30, 28).contains(digit));
}

TEST(ProgressWheel, OnTextHandlerMayReplaceTheText)
{
    auto replaced = MakeWheel(50, 48);
    replaced->setPosition(60);
    QObject::connect(replaced.get(), &TProgressWheel::OnText, [](TProgressWheel *, QString &text) {
        if (text == "60%")
            text = "X";
    });
    auto direct = MakeWheel(50, 48);
    direct->setPosition(60);
    direct->setText("X");
    // The whole images are compared: replacing the text in the handler must draw exactly what
    // setText draws.
    EXPECT_EQ(Render(*replaced), Render(*direct));
}

TEST(ProgressWheel, TextMovesUpWithLargeInnerDiscOnTallControls)
{
    // 200 x 200: InnerSize 75 shifts the text up by 200 * 75 div 6000 = 2 pixels,
    // InnerSize 29 by 200 * 29 div 6000 = 0.
    auto shifted = MakeWheel(200, 200);
    shifted->setText("8");
    shifted->setInnerSize(75);
    auto unshifted = MakeWheel(200, 200);
    unshifted->setText("8");
    unshifted->setInnerSize(29);
    const QRect a = DarkBox(Render(*shifted));
    const QRect b = DarkBox(Render(*unshifted));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(a.top(), b.top() - 2);
    // Only the vertical position moves; the left edges agree.
    EXPECT_EQ(a.left(), b.left());
}

TEST(ProgressWheel, InnerSizeZeroGivesAFullPie)
{
    auto wheel = MakeWheel(50, 48);
    wheel->setShowText(false);
    wheel->setPosition(25);
    wheel->setInnerSize(0);
    QImage image = Render(*wheel);
    // Radius 6 lies inside the inner disc at InnerSize 75, so with 0 it shows the pie instead: red
    // at 45 degrees, silver at 200.
    EXPECT_TRUE(Near(At(image, GateCentre, 6, 45), Red));
    EXPECT_TRUE(Near(At(image, GateCentre, 6, 200), Silver));
    wheel->setInnerSize(75);
    image = Render(*wheel);
    EXPECT_TRUE(Near(At(image, GateCentre, 6, 45), White));
}

TEST(ProgressWheel, PositionGradientBlendsBySetPosition)
{
    auto wheel = MakeWheel(50, 48);
    wheel->setGradientMode(TProgressWheel::gmPosition);
    wheel->setPosition(50);
    const QImage image = Render(*wheel);
    // 128 + 127 * 0.5 = 191.5, rounded to the even neighbour.
    EXPECT_TRUE(Near(At(image, GateCentre, GateRing, 90), QColor(192, 0, 0)));
    EXPECT_TRUE(Near(At(image, GateCentre, GateRing, 270), Silver));
    // The position mode blends one colour and builds no gradient.
    EXPECT_FALSE(wheel->hasGradient());
}

TEST(ProgressWheel, BlendColorRoundsHalfToEven)
{
    struct Case
    {
        QColor a, b;
        int v, lo, hi;
        QColor expected;
    };
    const Case cases[] = {
        {QColor(128, 0, 0), QColor(255, 0, 0), 50, 0, 100, QColor(192, 0, 0)},
        {QColor(128, 0, 0), QColor(255, 0, 0), 0, 0, 100, QColor(128, 0, 0)},
        {QColor(128, 0, 0), QColor(255, 0, 0), 100, 0, 100, QColor(255, 0, 0)},
        {QColor(0, 10, 0), QColor(0, 11, 0), 1, 0, 2, QColor(0, 10, 0)},
        {QColor(0, 11, 0), QColor(0, 12, 0), 1, 0, 2, QColor(0, 12, 0)},
        {QColor(10, 20, 30), QColor(200, 200, 200), 7, 7, 7, QColor(10, 20, 30)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TProgressWheel::BlendColor(c.a, c.b, c.v, c.lo, c.hi), c.expected)
            << c.v << " of " << c.lo << ".." << c.hi;
}

TEST(ProgressWheel, AnglePointRunsClockwiseFromTwelve)
{
    TProgressWheel wheel;
    const QRect square(0, 0, 100, 100);
    struct Case
    {
        int startAngle, v;
        QPoint expected;
    };
    // The points lie on the circle inscribed in the 100 by 100 square, radius 50. v 25 of 0..100
    // is a quarter turn, reaching the right-hand midpoint (100, 50); v 100 wraps back to 12
    // o'clock, and StartAngle turns the zero point.
    const Case cases[] = {{0, 0, {50, 0}},     {0, 25, {100, 50}}, {0, 50, {50, 100}},
                          {0, 75, {0, 50}},    {0, 100, {50, 0}},  {90, 0, {100, 50}},
                          {90, 25, {50, 100}}, {180, 0, {50, 100}}};
    for (const Case &c : cases) {
        wheel.setStartAngle(c.startAngle);
        EXPECT_EQ(wheel.AnglePoint(square, 0, 100, c.v), c.expected)
            << "start " << c.startAngle << " v " << c.v;
    }
}

TEST(ProgressWheel, AngleGradientRunsFromMinColourToMaxColour)
{
    auto wheel = MakeWheel(50, 48);
    wheel->setShowText(false);
    wheel->setGradientMode(TProgressWheel::gmAngle);
    wheel->setPosition(100);
    ASSERT_TRUE(wheel->hasGradient());
    const QImage image = Render(*wheel);
    // Step 25 of 100 is 128 + 127 * 0.25 = 160, step 75 is 223; neighbouring
    // steps differ by little more than one, so allow for the averaging.
    EXPECT_TRUE(Near(At(image, GateCentre, GateRing, 91.8), QColor(160, 0, 0), 3));
    EXPECT_TRUE(Near(At(image, GateCentre, GateRing, 271.8), QColor(223, 0, 0), 3));
    EXPECT_TRUE(Near(At(image, GateCentre, GateRing, 5.4), QColor(130, 0, 0), 3));
}

TEST(ProgressWheel, AngleGradientIsBuiltOnlyWhenItsInputsChange)
{
    auto wheel = MakeWheel(50, 48);
    EXPECT_FALSE(wheel->hasGradient());
    wheel->setGradientMode(TProgressWheel::gmAngle);
    // Switching to the angle mode builds the gradient at once, before any paint.
    EXPECT_TRUE(wheel->hasGradient());
    const int built = wheel->gradientBuildCount();
    Render(*wheel);
    wheel->setPosition(40);
    wheel->setText("5");
    wheel->setInnerSize(50);
    Render(*wheel);
    // Position, text and inner size leave the gradient as it was.
    EXPECT_EQ(wheel->gradientBuildCount(), built);
    wheel->setColorDoneMin(QColor(0, 0, 128));
    // A new start colour rebuilds the gradient immediately.
    EXPECT_EQ(wheel->gradientBuildCount(), built + 1);
    wheel->resize(60, 60);
    Render(*wheel); // a hidden widget hears of its new size when it is next drawn
    EXPECT_EQ(wheel->gradientBuildCount(), built + 2);
    wheel->setGradientMode(TProgressWheel::gmNone);
    // Leaving the angle mode drops the gradient.
    EXPECT_FALSE(wheel->hasGradient());
}

TEST(ProgressWheel, SecondsWheelAtFifteenShowsAQuarterAndNoText)
{
    // ProgressWheel1: 43 x 35, Max 60, InnerSize 40, no text. Disc 35 across at
    // x 4..38, centre (21.5, 17.5), inner disc about 14 across.
    auto wheel = MakeWheel(43, 35);
    wheel->setMax(60);
    wheel->setInnerSize(40);
    wheel->setShowText(false);
    wheel->setPosition(15);
    int texts = 0;
    QObject::connect(wheel.get(), &TProgressWheel::OnText,
                     [&texts](TProgressWheel *, QString &) { ++texts; });
    const QImage image = Render(*wheel);
    const QPointF centre(21.5, 17.5);
    // Radius 12.5 lies between the inner disc's edge at about 7 and the rim at 17.5; 15 of 60 is a
    // quarter turn, so 45 degrees is red.
    EXPECT_TRUE(Near(At(image, centre, 12.5, 45), Red));
    for (double angle : {135.0, 225.0, 315.0})
        EXPECT_TRUE(Near(At(image, centre, 12.5, angle), Silver)) << angle;
    // Pixel (21, 17) is at the centre, in the white inner disc; column 1 lies left of the disc,
    // which starts at x 4.
    EXPECT_TRUE(Near(image.pixelColor(21, 17), White));
    EXPECT_TRUE(Near(image.pixelColor(1, 17), Background));
    // With ShowText off, OnText is never raised.
    EXPECT_EQ(texts, 0);
}

TEST(ProgressWheel, ProgressAlignPlacesTheSquareWheel)
{
    struct Case
    {
        TProgressWheel::TProgressAlign align;
        QPoint inside, outside;
    };
    // 80 x 40: the 40-pixel disc at the left, the middle or the right.
    const Case cases[] = {{TProgressWheel::paLeftOrTop, {20, 20}, {60, 20}},
                          {TProgressWheel::paCenter, {40, 20}, {10, 20}},
                          {TProgressWheel::paRightOrBottom, {60, 20}, {20, 20}}};
    for (const Case &c : cases) {
        auto wheel = MakeWheel(80, 40);
        wheel->setShowText(false);
        wheel->setInnerSize(0);
        wheel->setProgressAlign(c.align);
        const QImage image = Render(*wheel);
        // InnerSize 0 with the default position 0 makes the whole disc silver, so any point inside
        // it reads silver.
        EXPECT_TRUE(Near(image.pixelColor(c.inside), Silver)) << c.align;
        EXPECT_TRUE(Near(image.pixelColor(c.outside), Background)) << c.align;
    }
}

TEST(ProgressWheel, SettersClampByName)
{
    struct Case
    {
        int position; // set before the property
        const char *name;
        int value;
        int stored;
        const char *other;
        int otherValue;
    };
    const Case cases[] = {
        {0, "StartAngle", 400, 359, "Position", 0}, {0, "StartAngle", -5, 0, "Position", 0},
        {0, "InnerSize", 120, 99, "Position", 0},   {0, "InnerSize", -1, 0, "Position", 0},
        {60, "Max", 10, 10, "Position", 10},        {0, "Max", 0, 1, "Min", 0},
        {60, "Min", 100, 99, "Position", 99},       {60, "Min", 70, 70, "Position", 70},
        {0, "Position", 150, 100, "Max", 100},      {0, "Position", -3, 0, "Min", 0},
    };
    // Each case sets Position, then one property by name. Max 10 pulls Position 60 down to 10. Min
    // 100 stops at 99, below Max 100, and pushes Position up to 99. Max 0 rises to 1, above Min 0.
    for (const Case &c : cases) {
        TProgressWheel wheel;
        wheel.setPosition(c.position);
        ASSERT_TRUE(wheel.setProperty(c.name, c.value)) << c.name;
        EXPECT_EQ(wheel.property(c.name).toInt(), c.stored) << c.name << " := " << c.value;
        EXPECT_EQ(wheel.property(c.other).toInt(), c.otherValue)
            << c.name << " := " << c.value << ", then " << c.other;
        // Whatever was set, Min < Max must hold, with Position between them.
        EXPECT_LT(wheel.min(), wheel.max());
        EXPECT_LE(wheel.min(), wheel.position());
        EXPECT_LE(wheel.position(), wheel.max());
    }
}

TEST(ProgressWheel, PublishedPropertiesAreReachableByName)
{
    TProgressWheel wheel;
    EXPECT_TRUE(wheel.setProperty("ColorDoneMax", QColor(0, 128, 0)));
    EXPECT_TRUE(wheel.setProperty("ColorInner", QColor(0, 255, 0)));
    EXPECT_TRUE(wheel.setProperty("Text", QString("7")));
    EXPECT_TRUE(wheel.setProperty("ShowText", false));
    // Enum properties accept their value names as strings.
    EXPECT_TRUE(wheel.setProperty("GradientMode", "gmPosition"));
    EXPECT_TRUE(wheel.setProperty("ProgressAlign", "paRightOrBottom"));
    EXPECT_EQ(wheel.colorDoneMax(), QColor(0, 128, 0));
    EXPECT_EQ(wheel.colorInner(), QColor(0, 255, 0));
    EXPECT_EQ(wheel.text(), "7");
    EXPECT_FALSE(wheel.showText());
    EXPECT_EQ(wheel.gradientMode(), TProgressWheel::gmPosition);
    EXPECT_EQ(wheel.progressAlign(), TProgressWheel::paRightOrBottom);
}

TEST(ProgressWheel, LeftClickEmitsClickedAndChangesNothing)
{
    auto wheel = MakeWheel(50, 48);
    wheel->setPosition(30);
    wheel->show();
    QSignalSpy clicks(wheel.get(), &TProgressWheel::clicked);
    // The click lands at the centre of the 50 by 48 wheel.
    QTest::mouseClick(wheel.get(), Qt::LeftButton, {}, QPoint(25, 24));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(wheel->position(), 30);
    QTest::mouseClick(wheel.get(), Qt::RightButton, {}, QPoint(25, 24));
    // A right click emits nothing.
    EXPECT_EQ(clicks.count(), 1);
    QTest::mousePress(wheel.get(), Qt::LeftButton, {}, QPoint(25, 24));
    QTest::mouseRelease(wheel.get(), Qt::LeftButton, {}, QPoint(80, 24));
    // Released at x 80, outside the wheel, the press does not count as a click.
    EXPECT_EQ(clicks.count(), 1);
}

// The window sets a wheel's value and colour several times while it starts;
// only the last state is ever seen, so only it is drawn.
TEST(ProgressWheel, SettingsBeforeTheFirstPaintAreDrawnOnce)
{
    auto wheel = MakeWheel(50, 48);
    wheel->setShowText(false);
    for (int position : {10, 90, 40, 75, 25})
        wheel->setPosition(position);
    wheel->setColorDoneMax(QColor(0, 128, 0));
    wheel->setColorInner(QColor(0, 255, 0));
    wheel->setColorDoneMax(Red);
    wheel->setInnerSize(50);
    wheel->setInnerSize(75);
    // The setters only record state; nothing is drawn before a paint.
    EXPECT_EQ(wheel->renderCount(), 0);

    const QImage image = Render(*wheel);
    // One grab paints once with the last values: position 25, red done colour, and green inner
    // colour at InnerSize 75.
    EXPECT_EQ(wheel->renderCount(), 1);
    for (double angle : {8.0, 45.0, 82.0})
        EXPECT_TRUE(Near(At(image, GateCentre, GateRing, angle), Red)) << angle;
    for (double angle : {98.0, 180.0, 270.0})
        EXPECT_TRUE(Near(At(image, GateCentre, GateRing, angle), Silver)) << angle;
    EXPECT_TRUE(Near(At(image, GateCentre, 16.5, 45), QColor(0, 255, 0)));
}

// A paint without a change (an expose, a neighbour's repaint) reuses the
// drawing; a change of the disc or of the size draws it again, a change of
// the text alone does not.
TEST(ProgressWheel, OnlyAChangeOfTheDiscDrawsItAgain)
{
    auto wheel = MakeWheel(50, 48);
    wheel->setPosition(30);
    const QImage first = Render(*wheel);
    // A second grab with no change reuses the drawing and gives the same image.
    EXPECT_EQ(Render(*wheel), first);
    wheel->setText("4");
    wheel->setShowText(false);
    Render(*wheel);
    // Changes to the text and ShowText still leave a single render.
    EXPECT_EQ(wheel->renderCount(), 1);

    struct Case
    {
        const char *what;
        std::function<void(TProgressWheel &)> change;
    };
    const Case cases[] = {
        {"position", [](TProgressWheel &w) { w.setPosition(60); }},
        {"range", [](TProgressWheel &w) { w.setMax(200); }},
        {"start angle", [](TProgressWheel &w) { w.setStartAngle(90); }},
        {"inner size", [](TProgressWheel &w) { w.setInnerSize(30); }},
        {"remaining colour", [](TProgressWheel &w) { w.setColorRemain(Qt::yellow); }},
        {"inner colour", [](TProgressWheel &w) { w.setColorInner(Qt::cyan); }},
        {"gradient", [](TProgressWheel &w) { w.setGradientMode(TProgressWheel::gmPosition); }},
        {"alignment", [](TProgressWheel &w) { w.setProgressAlign(TProgressWheel::paLeftOrTop); }},
        {"size", [](TProgressWheel &w) { w.resize(60, 48); }},
    };
    for (const Case &c : cases) {
        const int before = wheel->renderCount();
        // Rendering the unchanged wheel first must use the cached drawing, so the one new render
        // counted comes from the change.
        const QImage previous = Render(*wheel);
        c.change(*wheel);
        const QImage changed = Render(*wheel);
        EXPECT_EQ(wheel->renderCount(), before + 1) << c.what;
        // Each change must also alter the picture, not just the counter.
        EXPECT_NE(changed, previous) << c.what;
    }
}

// The seconds wheel moves one step a second and draws only the part the
// step swept; at every step it must look exactly as a wheel drawn whole.
TEST(ProgressWheel, AWheelDrawnStepByStepLooksAsOneDrawnWhole)
{
    struct Setup
    {
        QSize size;
        int max;
        int startAngle;
        TProgressWheel::TGradientMode gradient;
        TProgressWheel::TProgressAlign align;
        int innerSize;
    };
    const Setup setups[] = {
        {{43, 35}, 60, 0, TProgressWheel::gmNone, TProgressWheel::paCenter, 40}, // the clock's
        {{50, 48}, 100, 0, TProgressWheel::gmNone, TProgressWheel::paCenter, 75},
        {{50, 48}, 60, 45, TProgressWheel::gmAngle, TProgressWheel::paCenter, 75},
        {{60, 40}, 60, 200, TProgressWheel::gmAngle, TProgressWheel::paRightOrBottom, 0},
        {{40, 61}, 7, 90, TProgressWheel::gmNone, TProgressWheel::paLeftOrTop, 30},
    };
    const auto configure = [](TProgressWheel &wheel, const Setup &setup) {
        wheel.resize(setup.size);
        wheel.setMax(setup.max);
        wheel.setStartAngle(setup.startAngle);
        wheel.setGradientMode(setup.gradient);
        wheel.setProgressAlign(setup.align);
        wheel.setInnerSize(setup.innerSize);
        wheel.setShowText(false);
    };
    for (const Setup &setup : setups) {
        QList<int> positions;
        for (int p = 0; p <= setup.max; ++p)
            positions << p;
        // After stepping up one at a time, the positions jump back to 0, move forwards and
        // backwards by larger amounts, and return to the ends.
        positions << 0 << setup.max * 3 / 5 << setup.max / 5 << setup.max - 1 << 1 << setup.max;
        auto stepped = MakeWheel(setup.size.width(), setup.size.height());
        configure(*stepped, setup);
        // The first render draws the whole disc; later positions update that drawing.
        Render(*stepped);
        for (int p : positions) {
            stepped->setPosition(p);
            // A fresh wheel with the same setup draws position p whole, for an exact comparison.
            auto whole = MakeWheel(setup.size.width(), setup.size.height());
            configure(*whole, setup);
            whole->setPosition(p);
            ASSERT_EQ(Render(*stepped), Render(*whole))
                << "size " << setup.size.width() << "x" << setup.size.height() << ", start "
                << setup.startAngle << ", position " << p;
        }
    }
}

// The configuration page's volume wheels are set at start-up but not seen
// until the operator opens their tab.
TEST(ProgressWheel, AWheelOnAHiddenTabIsDrawnWhenItsTabIsShown)
{
    QTabWidget tabs;
    tabs.resize(200, 150);
    tabs.addTab(new QWidget, QStringLiteral("shown"));
    auto *page = new QWidget;
    tabs.addTab(page, QStringLiteral("hidden"));
    auto *wheel = new TProgressWheel(page);
    wheel->setGeometry(10, 10, 50, 48);
    wheel->setPosition(40);
    // Both settings come before the tab is ever shown.
    wheel->setPosition(80);

    tabs.grab();
    // The grab paints only the current tab, so the wheel on the hidden page has not drawn.
    EXPECT_EQ(wheel->renderCount(), 0);
    tabs.setCurrentWidget(page);
    tabs.grab();
    // Showing its tab draws the wheel once, with the last position.
    EXPECT_EQ(wheel->renderCount(), 1);
}

// A parent that paints its own background, as a tab page or a panel does.
class PaintedParent : public QWidget
{
public:
    explicit PaintedParent(const QColor &colour) : m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Fills the whole rect with one colour, so every pixel a child leaves undrawn shows it.
        painter.fillRect(rect(), m_colour);
    }

private:
    QColor m_colour;
};

// The wheel's corners show whatever its parent painted there, never the
// wheel's own window colour (which made a grey box on a lighter page).
TEST(ProgressWheel, CornersShowTheParentsBackground)
{
    const QColor pageColour(250, 240, 200);
    PaintedParent parent(pageColour);
    parent.resize(120, 100);
    auto *wheel = new TProgressWheel(&parent);
    QPalette grey = wheel->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    // The wheel's grey Window colour must not appear in its corners.
    wheel->setPalette(grey);
    wheel->setGeometry(10, 20, 50, 48);
    wheel->setPosition(40);

    // Grabbing the parent includes its background under the wheel.
    const QImage image = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Corners of the wheel's square, outside the disc, and its unused columns.
    for (const QPoint corner : {QPoint(10, 20), QPoint(59, 20), QPoint(10, 67), QPoint(59, 67),
                                QPoint(10, 44), QPoint(59, 44)})
        EXPECT_TRUE(Near(image.pixelColor(corner), pageColour)) << corner.x() << "," << corner.y();
    // The disc itself is still drawn: done sector red, remaining part silver.
    const QPointF centre = GateCentre + QPointF(10, 20);
    // Position 40 of 100 sweeps to 144 degrees, so 60 degrees falls in the red sector and 270 in
    // the silver part.
    EXPECT_TRUE(Near(At(image, centre, GateRing, 60), Red));
    EXPECT_TRUE(Near(At(image, centre, GateRing, 270), Silver));
    // The edge is smoothed against the page: across the rim, left of the
    // centre where the sector is silver, some pixel mixes silver and page.
    bool mixed = false;
    // Row 30 is 10 pixels below the wheel's top; x from 10 to 34 crosses the left rim.
    for (int x = 10; x < 35; ++x) {
        const QColor c = image.pixelColor(x, 30);
        // A mixed pixel lies strictly between silver and the page colour in both red and green.
        mixed = mixed || (c.red() > Silver.red() && c.red() < pageColour.red() &&
                          c.green() > Silver.green() && c.green() < pageColour.green());
    }
    EXPECT_TRUE(mixed);
}

} // namespace
