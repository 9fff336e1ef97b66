/*
 * Tests the panel's drawing helpers with tables of values and then TRoundPanel itself. The helpers
 * need no application, so they run as plain tests, while the widget tests go through the GUI
 * fixture. Layout is checked through Geometry(), and painting by grabbing the panel into an image
 * and reading single pixels. Painted() gives the panel fixed colours, so one colour channel is
 * enough to tell body, background, shadow and outline apart.
 */
#include "ui/base/RoundPanel.h"

#include "tests/ui/base/GuiTest.h"

#include <QImage>

#include <functional>

namespace sv {
namespace {

struct AlphaCase
{
    int blur;
    int ring;
    int opacity;
    int alpha;
};

class ShadowAlphas : public ::testing::TestWithParam<AlphaCase>
{};

// The noted values fit opacity * 2 * (blur - ring + 1) / (blur * blur), rounded half to even and
// then held within 1 to 255. For blur 10, ring 5 and opacity 110 that is 220 * 6 / 100 = 13.2, so
// 13.
TEST_P(ShadowAlphas, FollowTheRingFormulaRoundedHalfToEvenWithinOneTo255)
{
    const AlphaCase c = GetParam();
    EXPECT_EQ(ShadowAlpha(c.blur, c.ring, c.opacity), c.alpha);
}

INSTANTIATE_TEST_SUITE_P(BlurAndOpacity, ShadowAlphas,
                         ::testing::Values(AlphaCase{8, 8, 110, 3},     // 3.4375, the faint outer ring
                                           AlphaCase{8, 1, 110, 28},    // 27.5 rounds to the even 28
                                           AlphaCase{4, 3, 110, 28},    // 27.5
                                           AlphaCase{2, 2, 5, 2},       // 2.5 rounds to the even 2
                                           AlphaCase{2, 2, 7, 4},       // 3.5
                                           AlphaCase{10, 5, 110, 13},   // 13.2
                                           AlphaCase{8, 8, 1, 1},       // 0.03 is raised to 1
                                           AlphaCase{1, 1, 255, 255},   // 510 is cut to 255
                                           AlphaCase{16, 16, 200, 2})); // 1.5625

struct OutlineCase
{
    QColor body;
    QColor outline;
};

class DefaultOutlines : public ::testing::TestWithParam<OutlineCase>
{};

// The brightness noted beside the cases fits the weights 0.299, 0.587 and 0.114 cut to a whole
// number: pure green gives 255 * 0.587 = 149. A brightness of 128 still counts as light, 127 as
// dark.
TEST_P(DefaultOutlines, AreFaintBlackOnLightAndFaintWhiteOnDarkBodies)
{
    EXPECT_EQ(DefaultOutlineColor(GetParam().body), GetParam().outline);
}

const QColor kOnLight(0, 0, 0, 0x28);
const QColor kOnDark(255, 255, 255, 0x38);

INSTANTIATE_TEST_SUITE_P(Bodies, DefaultOutlines,
                         ::testing::Values(OutlineCase{QColor(255, 255, 255), kOnLight},
                                           OutlineCase{QColor(128, 128, 128), kOnLight}, // exactly 128
                                           OutlineCase{QColor(127, 127, 127), kOnDark},
                                           OutlineCase{QColor(0, 255, 0), kOnLight},   // 149
                                           OutlineCase{QColor(255, 0, 0), kOnDark},    // 76
                                           OutlineCase{QColor(255, 255, 0), kOnLight}, // 225
                                           OutlineCase{QColor(0, 0, 0), kOnDark}));

TEST(RoundedRectPath, RunsClockwiseFromTheLeftEndOfTheTopLeftArc)
{
    const QPainterPath path = RoundedRectPath(0, 0, 100, 50, 10);
    ASSERT_GT(path.elementCount(), 4);
    // The arc begins on the left side, one radius below the corner.
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(0, 10));
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 100, 50));
    // Clockwise on a y-down canvas: the point a little along the path lies on the top edge side.
    const QPointF early = path.pointAtPercent(0.05);
    // The outline is about 283 long, so 5 % is about 14, near the end of the first arc of length
    // 15.7. Running the other way would give a point down the left side, at about y = 24.
    EXPECT_LT(early.y(), 10);
    // The corner point lies about 12.7 from the arc's centre at (10, 10), outside the radius of
    // 10.
    EXPECT_FALSE(path.contains(QPointF(1, 1)));
    EXPECT_TRUE(path.contains(QPointF(50, 25)));
}

// A height of 20 leaves room for ends of radius 10 only. The point (1, 2) is about 12 from the
// centre (10, 10) and so outside, (1, 10) is 9 from it and inside.
TEST(RoundedRectPath, ABoxLargerThanTheSidesGivesFullyRoundEnds)
{
    const QPainterPath path = RoundedRectPath(0, 0, 100, 20, 50);
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 100, 20));
    EXPECT_FALSE(path.contains(QPointF(1, 2)));
    EXPECT_TRUE(path.contains(QPointF(1, 10)));
}

TEST(RoundedRectPath, WithoutARadiusIsThePlainRectangle)
{
    for (const qreal radius : {0.0, -3.0}) {
        const QPainterPath path = RoundedRectPath(2, 3, 40, 20, radius);
        QPainterPath plain;
        plain.addRect(2, 3, 40, 20);
        // Paths compare element by element, so the start point and the direction must match
        // addRect too, not just the shape.
        EXPECT_EQ(path, plain);
    }
}

class RoundPanel : public test::GuiTest
{};

TEST_F(RoundPanel, StartsWithItsDefaults)
{
    TRoundPanel panel;
    EXPECT_EQ(panel.CornerRadius(), 12);
    EXPECT_FALSE(panel.Shadow());
    EXPECT_EQ(panel.ShadowColor(), QColor(Qt::black));
    EXPECT_EQ(panel.ShadowBlur(), 8);
    EXPECT_EQ(panel.ShadowOffsetX(), 0);
    EXPECT_EQ(panel.ShadowOffsetY(), 3);
    EXPECT_EQ(panel.ShadowOpacity(), 110);
    // Both colours are optional; an unset one differs from any chosen colour, and an unset outline
    // colour makes the painting fall back to the default.
    EXPECT_FALSE(panel.BackgroundColor().has_value());
    EXPECT_FALSE(panel.OutlineColor().has_value());
    EXPECT_EQ(panel.OutlineWidth(), 0);
}

// One length property as a setter and a getter, so that the same test body serves each of them.
struct ClampCase
{
    const char* name;
    std::function<void(TRoundPanel&, int)> set;
    std::function<int(const TRoundPanel&)> get;
};

class NegativeLengths : public RoundPanel, public ::testing::WithParamInterface<ClampCase>
{};

TEST_P(NegativeLengths, AreStoredAsZero)
{
    TRoundPanel panel;
    // A positive value goes in first, because OutlineWidth starts at 0 and a setter that ignored
    // -7 would otherwise pass.
    GetParam().set(panel, 5);
    EXPECT_EQ(GetParam().get(panel), 5);
    GetParam().set(panel, -7);
    EXPECT_EQ(GetParam().get(panel), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Properties, NegativeLengths,
    ::testing::Values(ClampCase{"CornerRadius", [](TRoundPanel& p, int v) { p.SetCornerRadius(v); },
                                [](const TRoundPanel& p) { return p.CornerRadius(); }},
                      ClampCase{"ShadowBlur", [](TRoundPanel& p, int v) { p.SetShadowBlur(v); },
                                [](const TRoundPanel& p) { return p.ShadowBlur(); }},
                      ClampCase{"OutlineWidth", [](TRoundPanel& p, int v) { p.SetOutlineWidth(v); },
                                [](const TRoundPanel& p) { return p.OutlineWidth(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoundPanel, NegativeOffsetsStayNegativeAndWidenTheShadowMargin)
{
    TRoundPanel panel;
    panel.SetShadow(true);
    panel.SetShadowOffsetX(-6);
    EXPECT_EQ(panel.ShadowOffsetX(), -6);
    // Blur 8, the larger of the two offsets by size (6 against the default 3 downwards) and 1 more
    // make 15.
    EXPECT_EQ(panel.Geometry().ShadowMargin, 8 + 6 + 1);
}

// Background and body share no colour channel: red shows how dark the shadow is, and green can
// come only from an outline.
const QColor kBackground(200, 0, 0);
const QColor kBody(0, 0, 200);

QImage Painted(TRoundPanel& panel)
{
    panel.SetBackgroundColor(kBackground);
    panel.SetColor(kBody);
    // grab() renders the panel without it being shown, and RGB32 has no alpha, so pixels can be
    // compared with opaque colours.
    return panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct SmallCase
{
    int side;
    bool body;
};

class SmallPanels : public RoundPanel, public ::testing::WithParamInterface<SmallCase>
{};

// A shadow blurred by 8 and moved down by 3 leaves an inset of 8 + 3 + 1 + 0.5 on every side.
TEST_P(SmallPanels, SmallerThanTwiceTheInsetPaintOnlyTheBackground)
{
    TRoundPanel panel;
    panel.SetShadow(true);
    panel.resize(GetParam().side, GetParam().side);
    EXPECT_DOUBLE_EQ(panel.Geometry().Inset, 12.5);
    EXPECT_EQ(panel.Geometry().HasBody, GetParam().body);
    const QImage image = Painted(panel);
    // Stays true only if each pixel has the background colour; a panel with a body must have at
    // least one that differs.
    bool onlyBackground = true;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            onlyBackground = onlyBackground && QColor(image.pixel(x, y)) == kBackground;
    EXPECT_EQ(onlyBackground, !GetParam().body);
}

// Twice the inset is 25. A side of 26 leaves a single pixel and has no body yet, 27 leaves two and
// has one.
INSTANTIATE_TEST_SUITE_P(Sides, SmallPanels,
                         ::testing::Values(SmallCase{20, false}, SmallCase{26, false}, SmallCase{27, true},
                                           SmallCase{60, true}));

TEST_F(RoundPanel, PaintsTheBodyWithRoundCornersOnTheBackground)
{
    TRoundPanel panel;
    panel.resize(100, 60);
    const QImage image = Painted(panel);
    EXPECT_EQ(QColor(image.pixel(50, 30)), kBody);
    EXPECT_EQ(QColor(image.pixel(1, 1)), kBackground);
    // With the default radius of 12 the top-left arc has practically reached the top edge here, so
    // this pixel is body while (1, 1) is not.
    EXPECT_EQ(QColor(image.pixel(12, 1)), kBody);
}

TEST_F(RoundPanel, ARadiusBeyondHalfTheHeightGivesRoundEnds)
{
    TRoundPanel panel;
    panel.SetCornerRadius(100);
    panel.resize(200, 41);
    // Without a shadow the inset is half a pixel a side: 41 - 1 = 40, and half of that is the
    // largest radius that fits.
    EXPECT_DOUBLE_EQ(panel.Geometry().Radius, 20);
}

TEST_F(RoundPanel, TheShadowDarkensBelowTheBodyMoreNearItThanFarAway)
{
    TRoundPanel panel;
    panel.SetShadow(true);
    panel.resize(100, 100);
    const QImage image = Painted(panel);
    const TRoundPanelGeometry geometry = panel.Geometry();
    // The inset of 12.5 puts the body's lower edge at 87.5, so the samples lie in rows 89 and 96.
    // The shadow, moved by 3 and blurred by 8, reaches to 98.5 and covers both.
    const int below = int(geometry.Body.bottom());
    const int nearShadow = QColor(image.pixel(50, below + 2)).red();
    const int farShadow = QColor(image.pixel(50, below + geometry.Blur + 1)).red();
    EXPECT_LT(nearShadow, farShadow);
    EXPECT_LT(farShadow, kBackground.red());
}

TEST_F(RoundPanel, AnOutlineWithoutColourIsTheFaintDefault)
{
    TRoundPanel panel;
    panel.SetOutlineWidth(2);
    panel.resize(100, 60);
    const QImage image = Painted(panel);
    const QColor edge(image.pixel(50, 1));
    // Faint white over the dark blue body and the red background: lighter than both, far from white.
    EXPECT_GT(edge.green(), 0);
    // The default white has an alpha of 0x38, or 56 of 255, so it can lift green from 0 to about
    // 56 at most.
    EXPECT_LT(edge.green(), 100);
    panel.SetOutlineColor(QColor(0, 255, 0));
    // Painted() sets only background and body, so the outline colour chosen above stays for the
    // second picture.
    const QColor chosen(Painted(panel).pixel(50, 1));
    EXPECT_GT(chosen.green(), 150);
}

} // namespace
} // namespace sv
