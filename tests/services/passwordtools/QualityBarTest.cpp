/*
 * Paints the quality bar and its gradient into small images and compares single pixels with
 * colours worked out by hand. GetQualityColors picks a colour pair for the score,
 * DrawQualityGradient spreads such a pair over bands of whole pixels, and PaintQualityBar shows
 * the filled share inside a frame. Images start out black, so pixels that were not painted can be
 * told apart. The dark mode setting is shared by the whole process, so tests that paint the bar
 * set it first.
 */
#include "services/passwordtools/QualityBar.h"

#include "services/globals/Globals.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace sv {
namespace {

constexpr int kHeight = 9;
// Row 4 of 9, clear of the frame in the top and bottom rows.
constexpr int kMiddle = kHeight / 2;
const QRgb kLight = qRgb(238, 238, 238);
const QRgb kFrame = qRgb(102, 102, 102);

QImage Bar(int width, int quality)
{
    QImage image(width, kHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    PaintQualityBar(painter, quality);
    return image;
}

// One row is enough, since the bands run from left to right and the tests read only row 0.
QImage Gradient(int width, const QColor& from, const QColor& to, unsigned char steps)
{
    QImage image(width, 1, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    DrawQualityGradient(painter, QRect(0, 0, width, 1), from, to, steps);
    return image;
}

// The first column after x whose colour differs, or the width.
int RunEnd(const QImage& image, int x)
{
    // Read before any check of the width, so x must lie inside the image.
    const QRgb colour = image.pixel(x, 0);
    while (x < image.width() && image.pixel(x, 0) == colour)
        ++x;
    return x;
}

struct FilledCase
{
    int width;
    int quality;
    int filled;
};

class QualityBarFill : public ::testing::TestWithParam<FilledCase>
{
protected:
    void SetUp() override { SetDarkMode(false); }
};

// The filled part ends where the background begins, inside the frame's first and last column.
TEST_P(QualityBarFill, RoundsTheFilledWidthToTheEvenNeighbour)
{
    const FilledCase& c = GetParam();
    const QImage bar = Bar(c.width, c.quality);
    // The first and last columns belong to the frame and would never match the rule.
    for (int x = 1; x < c.width - 1; ++x)
        EXPECT_EQ(bar.pixel(x, kMiddle) == kLight, x >= c.filled) << "column " << x;
}

// Halves go to the even neighbour: 1% of 150 is 1.5 and fills 2, 3% is 4.5 and fills 4. Qualities
// outside 0 to 100 are held to the ends, so 250 fills all 120 columns and -5 none.
INSTANTIATE_TEST_SUITE_P(Widths, QualityBarFill,
                         ::testing::Values(FilledCase{200, 50, 100}, FilledCase{300, 33, 99}, FilledCase{150, 1, 2},
                                           FilledCase{150, 3, 4}, FilledCase{150, 0, 0}, FilledCase{120, 100, 120},
                                           FilledCase{120, 250, 120}, FilledCase{120, -5, 0}));

TEST(QualityBar, IsFramedOnTheThemeBackground)
{
    for (const bool dark : {false, true}) {
        SetDarkMode(dark);
        // With quality 0 nothing is filled, so the middle pixel shows the bare background of the
        // theme.
        const QImage bar = Bar(60, 0);
        const QRgb background = dark ? qRgb(119, 119, 119) : kLight;
        EXPECT_EQ(bar.pixel(30, kMiddle), background);
        for (const QPoint edge : {QPoint(0, kMiddle), QPoint(59, kMiddle), QPoint(30, 0), QPoint(30, kHeight - 1)})
            EXPECT_EQ(bar.pixel(edge), kFrame) << edge.x() << "," << edge.y();
    }
    // The setting outlasts the test, and later tests compare with the light colours.
    SetDarkMode(false);
}

TEST(QualityBar, HalfOfTwoHundredPixelsRunsThroughOneBandPerPixel)
{
    SetDarkMode(false);
    const QImage bar = Bar(200, 50);
    // Band k is from + k * (to - from) / 99 per channel, halves rounded away from zero.
    EXPECT_EQ(bar.pixel(1, kMiddle), qRgb(253, 241, 2));
    EXPECT_EQ(bar.pixel(98, kMiddle), qRgb(203, 254, 130));
    EXPECT_EQ(bar.pixel(99, kMiddle), qRgb(202, 254, 131));
    EXPECT_EQ(bar.pixel(100, kMiddle), kLight);
}

struct ColourCase
{
    int quality;
    QRgb from;
    QRgb to;
};

class QualityColours : public ::testing::TestWithParam<ColourCase>
{};

TEST_P(QualityColours, FollowTheScoreBands)
{
    const ColourCase& c = GetParam();
    const TQualityColors colours = GetQualityColors(c.quality);
    EXPECT_EQ(colours.From.rgb(), c.from);
    EXPECT_EQ(colours.To.rgb(), c.to);
}

// Each pair of rows marks the two ends of a band: 10 still has the first colours, 11 the next. The
// end colour of a band is the start colour of the one after it. Scores below 0 and above 100 share
// the last pair.
INSTANTIATE_TEST_SUITE_P(
    Bands, QualityColours,
    ::testing::Values(
        ColourCase{0, qRgb(255, 0, 0), qRgb(255, 128, 128)}, ColourCase{10, qRgb(255, 0, 0), qRgb(255, 128, 128)},
        ColourCase{11, qRgb(255, 128, 128), qRgb(250, 176, 5)}, ColourCase{20, qRgb(255, 128, 128), qRgb(250, 176, 5)},
        ColourCase{21, qRgb(250, 176, 5), qRgb(254, 241, 1)}, ColourCase{35, qRgb(250, 176, 5), qRgb(254, 241, 1)},
        ColourCase{36, qRgb(254, 241, 1), qRgb(202, 254, 131)}, ColourCase{50, qRgb(254, 241, 1), qRgb(202, 254, 131)},
        ColourCase{51, qRgb(202, 254, 131), qRgb(0, 153, 0)}, ColourCase{70, qRgb(202, 254, 131), qRgb(0, 153, 0)},
        ColourCase{71, qRgb(0, 153, 0), qRgb(102, 102, 255)}, ColourCase{100, qRgb(0, 153, 0), qRgb(102, 102, 255)},
        ColourCase{101, qRgb(102, 102, 255), qRgb(0, 0, 102)}, ColourCase{-1, qRgb(102, 102, 255), qRgb(0, 0, 102)}));

// 1000 / 255 leaves 3 whole pixels per band, so the bands cover 765 columns and the other 235 take
// the end colour. The last band starts at 762 and already has that colour, so its run goes on to
// 1000.
TEST(QualityGradient, AThousandPixelsGetTwoHundredFiftyFiveBandsAndARunOfTheEndColour)
{
    const QColor from(0, 0, 0);
    const QColor to(254, 100, 10);
    const QImage image = Gradient(1000, from, to, 255);
    for (int band = 0; band < 255; ++band) {
        ASSERT_EQ(RunEnd(image, band * 3), band == 254 ? 1000 : band * 3 + 3) << "band " << band;
        // 254 / 254 per band in red: band k is exactly k; the others round halves away from zero.
        EXPECT_EQ(qRed(image.pixel(band * 3, 0)), band);
    }
    EXPECT_EQ(image.pixel(764, 0), to.rgb());
    EXPECT_EQ(image.pixel(999, 0), to.rgb());
    // Band 127 is halfway through the 254 steps, so green is half of 100 and blue half of 10.
    EXPECT_EQ(qGreen(image.pixel(3 * 127, 0)), 50);
    EXPECT_EQ(qBlue(image.pixel(3 * 127, 0)), 5);
}

TEST(QualityGradient, RoundsFallingChannelsAwayFromZero)
{
    // 10 -> 0 over five bands: the steps -2.5 and -7.5 round to -3 and -8.
    const QImage image = Gradient(5, QColor(10, 10, 10), QColor(0, 0, 0), 255);
    // The change is rounded, not the final value: 10 - 2.5 is 7.5 and would round to 8, but 10 - 3
    // gives 7. Five pixels also cut the 255 steps down to five bands.
    const int expected[] = {10, 7, 5, 2, 0};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(qRed(image.pixel(x, 0)), expected[x]) << "column " << x;
}

TEST(QualityGradient, SmallStepCountsAndWidths)
{
    const QColor from(10, 20, 30);
    const QColor to(200, 100, 50);
    // A width of one pixel and a count of one step differ: the first gives the end colour, the
    // second, below, the start colour.
    EXPECT_EQ(Gradient(1, from, to, 255).pixel(0, 0), to.rgb()) << "one pixel is all end colour";
    const QImage single = Gradient(8, from, to, 1);
    EXPECT_EQ(RunEnd(single, 0), 8);
    EXPECT_EQ(single.pixel(0, 0), from.rgb()) << "fewer than two steps fill with the start colour";
    // 5 / 2 gives bands of 2 columns; the fifth column is left over and takes the end colour.
    const QImage two = Gradient(5, from, to, 2);
    EXPECT_EQ(RunEnd(two, 0), 2);
    EXPECT_EQ(two.pixel(0, 0), from.rgb());
    EXPECT_EQ(two.pixel(2, 0), to.rgb());
    EXPECT_EQ(two.pixel(4, 0), to.rgb());

    QImage untouched(4, 1, QImage::Format_RGB32);
    untouched.fill(Qt::black);
    QPainter painter(&untouched);
    // One call has no width and the other no height, and each must leave the image black.
    DrawQualityGradient(painter, QRect(0, 0, 0, 1), from, to, 255);
    DrawQualityGradient(painter, QRect(0, 0, 4, 0), from, to, 255);
    painter.end();
    EXPECT_EQ(untouched.pixel(0, 0), qRgb(0, 0, 0)) << "an empty rectangle draws nothing";
}

// The bar takes its width from the clip, 50 columns, and not from the 100 of the image. Column 48
// is then band 48 of 49, with red 102 * 48 / 49 = 99.9, so 100; spread over the whole image it
// would be 49. The right frame moves to column 49, and column 60 stays black.
TEST(QualityBar, PaintsOnlyInsideTheClipRectangleWithTheFillFromTheOrigin)
{
    SetDarkMode(false);
    QImage image(100, kHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setClipRect(QRect(0, 0, 50, kHeight));
    PaintQualityBar(painter, 100);
    painter.end();
    EXPECT_EQ(image.pixel(48, kMiddle), qRgb(100, 103, 250)) << "the fill spans the clip width";
    EXPECT_EQ(image.pixel(49, kMiddle), kFrame);
    EXPECT_EQ(image.pixel(60, kMiddle), qRgb(0, 0, 0));
}

} // namespace
} // namespace sv
