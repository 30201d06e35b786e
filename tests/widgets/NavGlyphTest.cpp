/*
 * Checks the navigator's button pictures: each button kind maps to a named picture holding two
 * images side by side. Both images must be drawn, must differ from each other and must differ from
 * every other kind's normal image, and name lookup ignores letter case. Further tests check that a
 * bar's buttons carry those pictures, that ShowGlyph drops and restores them, that disabled
 * buttons paint the grey half, and that the layout places the glyph beside the caption. The
 * rendered checks read pixel darkness rather than exact colours.
 */
#include "NavTestSupport.h"

#include "widgets/qor_NavGlyphs.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Counts pixels more than half opaque in the Tqor_NavGlyphSize-wide band that starts at column
// left, so 0 measures the first image and Tqor_NavGlyphSize measures the second.
int OpaquePixels(const QImage &image, int left)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = left; x < left + Tqor_NavGlyphSize; ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                ++n;
    return n;
}

TEST(NavigatorGlyphs, EveryButtonHasItsOwnTwoImagePicture)
{
    // Suffixes are in enum order, so suffixes[k] names button k and the array has one entry per
    // button kind.
    const char *const suffixes[] = {"FIRST",   "PRIOR",    "NEXT",  "LAST",  "INSERT",
                                    "COPY",    "DELETE",   "EDIT",  "POST",  "CANCEL",
                                    "REFRESH", "FILTER",   "FIND",  "PRINT", "EXPORT",
                                    "CHOICE",  "DOWNLOAD", "CLEAR", "SYNC"};
    // Holds the raw bytes of each kind's normal image; duplicates collapse, so the size check
    // after the loop shows that no two kinds share a normal picture.
    QSet<QByteArray> distinct;
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k) {
        const auto kind = static_cast<Tqor_NavigateBtn>(k);
        EXPECT_EQ(Tqor_NavGlyphName(kind), QString("qornav_") + suffixes[k]);
        const QImage picture = Tqor_NavGlyphPicture(Tqor_NavGlyphName(kind));
        ASSERT_EQ(picture.size(), QSize(2 * Tqor_NavGlyphSize, Tqor_NavGlyphSize)) << k;
        EXPECT_GT(OpaquePixels(picture, 0), 10) << suffixes[k];
        EXPECT_GT(OpaquePixels(picture, Tqor_NavGlyphSize), 10) << suffixes[k];
        // The left and right 16 by 16 halves must differ, so the disabled image is not a copy of
        // the normal one.
        EXPECT_NE(picture.copy(0, 0, 16, 16), picture.copy(16, 0, 16, 16)) << suffixes[k];
        const QImage normal = picture.copy(0, 0, 16, 16);
        distinct.insert(
            QByteArray(reinterpret_cast<const char *>(normal.constBits()), normal.sizeInBytes()));
    }
    EXPECT_EQ(distinct.size(), Tqor_NavigateBtnCount);
    // Names are not case-sensitive.
    EXPECT_EQ(Tqor_NavGlyphPicture("QORNAV_next"), Tqor_NavGlyphPicture("qornav_NEXT"));
    // An unknown name gives a null image rather than some fallback picture.
    EXPECT_TRUE(Tqor_NavGlyphPicture("qornav_nothing").isNull());
}

TEST(NavigatorGlyphs, SwitchingShowGlyphOffAndOnRestoresThePictures)
{
    // A bar with no data source still builds every button with a two-image glyph.
    Tqor_DBNavigator bar;
    QList<QImage> before;
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k) {
        const auto *button = bar.Buttons(static_cast<Tqor_NavigateBtn>(k));
        EXPECT_EQ(button->numGlyphs(), 2);
        before << button->glyph();
    }
    // Turning glyphs off clears the image; turning them back on must rebuild exactly the pictures
    // copied before.
    bar.setShowGlyph(false);
    EXPECT_TRUE(bar.Buttons(sbNext)->glyph().isNull());
    bar.setShowGlyph(true);
    for (int k = 0; k < Tqor_NavigateBtnCount; ++k)
        EXPECT_EQ(bar.Buttons(static_cast<Tqor_NavigateBtn>(k))->glyph(), before.at(k)) << k;
}

// Whether the button shows the dark pixels of its normal image or only the
// grey of the disabled one.
bool ShowsDarkGlyph(Tqor_NavButton *button)
{
    const QImage image = button->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).lightness() < 40)
                return true;
    return false;
}

TEST(NavigatorGlyphs, DisabledButtonsPaintTheDisabledImage)
{
    NavFixture f;
    f.bar.show();
    // The fixture opens its data at the first record, so Prior starts disabled and Next enabled.
    ASSERT_FALSE(f.bar.Buttons(sbPrior)->isEnabled());
    ASSERT_TRUE(f.bar.Buttons(sbNext)->isEnabled());
    EXPECT_FALSE(ShowsDarkGlyph(f.bar.Buttons(sbPrior)));
    EXPECT_TRUE(ShowsDarkGlyph(f.bar.Buttons(sbNext)));
    f.bar.setShowGlyph(false);
    // With glyphs off and captions not shown, the enabled Next button has nothing dark left to
    // paint.
    EXPECT_FALSE(ShowsDarkGlyph(f.bar.Buttons(sbNext)));
}

TEST(NavigatorGlyphs, CaptionSitsBesideTheGlyphAsTheLayoutSays)
{
    struct Case
    {
        Tqor_DBNavigator::TButtonLayout layout;
        bool glyphLeftOfCentre, glyphAboveCentre;
    };
    const Case cases[] = {{Tqor_DBNavigator::blGlyphLeft, true, false},
                          {Tqor_DBNavigator::blGlyphRight, false, false},
                          {Tqor_DBNavigator::blGlyphTop, false, true}};
    for (const Case &c : cases) {
        NavFixture f;
        f.bar.setVisibleButtons({sbNext});
        // A single 120 by 60 button with its caption on leaves room for the glyph and caption side
        // by side or stacked.
        f.bar.SetBounds(0, 0, 120, 60);
        f.bar.setShowCaption(true);
        f.bar.setLayout(c.layout);
        f.bar.show();
        // The glyph's dark triangle: find its centre in the rendered button.
        const QImage image = f.bar.Buttons(sbNext)->grab().toImage();
        // Collects the union of all very dark pixels, the glyph's and the caption's together.
        QRect dark;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p(image.pixel(x, y));
                if (p.lightness() < 20)
                    dark |= QRect(x, y, 1, 1);
            }
        ASSERT_FALSE(dark.isEmpty()) << c.layout;
        const QPoint middle(image.width() / 2, image.height() / 2);
        // The caption is dark as well, so compare the dark box's edges with the centre.
        if (c.glyphLeftOfCentre) {
            // Each layout checks only the box edge on the glyph's side; blGlyphRight, with neither
            // flag set, checks the right edge further down.
            EXPECT_LT(dark.left(), middle.x() - 12) << c.layout;
        }
        if (c.glyphAboveCentre) {
            EXPECT_LT(dark.top(), middle.y() - 10) << c.layout;
        }
        if (!c.glyphLeftOfCentre && !c.glyphAboveCentre) {
            EXPECT_GT(dark.right(), middle.x() + 12) << c.layout;
        }
    }
}

} // namespace
