#include "ui/widgets/deskbar/DeskBarGeometry.h"
#include "ui/widgets/deskbar/MonitorDevices.h"

#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(DeskBarSlide, GrowingStartsOneDistanceBackAndArrivesIn200ms)
{
    // A bar hidden to its 2-pixel strip at the top slides down to its 30 pixels.
    const TSlide slide = PlanSlide(QRect(0, 0, 800, 2), QRect(0, 0, 800, 30));
    EXPECT_TRUE(slide.Growing);
    EXPECT_EQ(slide.DurationMs, 200);
    EXPECT_EQ(SlideFrame(slide, 0), QRect(0, -28, 800, 30));
    EXPECT_EQ(SlideFrame(slide, 100), QRect(0, -14, 800, 30));
    EXPECT_EQ(SlideFrame(slide, 200), QRect(0, 0, 800, 30));
    EXPECT_EQ(SlideFrame(slide, 201), QRect(0, 0, 800, 30));
}

TEST(DeskBarSlide, ShrinkingKeepsItsSizeFor400msThenTakesTheTarget)
{
    // A bottom bar on a 1024-pixel monitor slides down into its strip.
    const TSlide slide = PlanSlide(QRect(0, 994, 800, 30), QRect(0, 1022, 800, 2));
    EXPECT_FALSE(slide.Growing);
    EXPECT_EQ(slide.DurationMs, 400);
    EXPECT_EQ(SlideFrame(slide, 0), QRect(0, 994, 800, 30));
    EXPECT_EQ(SlideFrame(slide, 100), QRect(0, 1001, 800, 30));
    EXPECT_EQ(SlideFrame(slide, 200), QRect(0, 1008, 800, 30));
    EXPECT_EQ(SlideFrame(slide, 401), QRect(0, 1022, 800, 2));
}

TEST(DeskBarEdges, StripsAndWidenedBarsAtEachEdge)
{
    const QRect monitor(100, 50, 1000, 700);
    const QSize bar(800, 30);
    struct Case
    {
        TAppBarEdge Edge;
        QRect OnEdge;
        QRect Hidden;
    } cases[] = {
        {TAppBarEdge::abeTop, QRect(100, 50, 1000, 30), QRect(100, 50, 1000, 2)},
        {TAppBarEdge::abeBottom, QRect(100, 720, 1000, 30), QRect(100, 748, 1000, 2)},
        {TAppBarEdge::abeLeft, QRect(100, 50, 30, 700), QRect(100, 50, 2, 700)},
        {TAppBarEdge::abeRight, QRect(1070, 50, 30, 700), QRect(1098, 50, 2, 700)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Edge));
        const QRect onEdge = BarRectOnEdge(c.Edge, monitor, 30, {}, bar);
        EXPECT_EQ(onEdge, c.OnEdge);
        EXPECT_EQ(HiddenBarRect(c.Edge, onEdge, 2), c.Hidden);
    }
    EXPECT_EQ(AutoHideShownRect(TAppBarEdge::abeBottom, QRect(100, 748, 1000, 2), bar), QRect(100, 720, 1000, 30));
    // A free bar keeps its place and takes the default size.
    EXPECT_EQ(BarRectOnEdge(TAppBarEdge::abeFloating, monitor, 30, QRect(5, 6, 10, 10), bar), QRect(5, 6, 800, 30));
}

TEST(DeskBarStrut, ReservesTheEdgeOfItsMonitorInDevicePixels)
{
    const QSize root(2560, 1024);
    // Top of the right-hand monitor, at 96 dpi.
    const TStrutPartial top = StrutForEdge(TAppBarEdge::abeTop, QRect(1280, 0, 1280, 1024), 30, root, 1.0);
    EXPECT_EQ(top, (TStrutPartial{0, 0, 30, 0, 0, 0, 0, 0, 1280, 2559, 0, 0}));
    // Bottom of the left one, auto-hidden at 144 dpi: the 2-pixel strip is 3 device pixels.
    const TStrutPartial bottom =
        StrutForEdge(TAppBarEdge::abeBottom, QRect(0, 0, 853, 683), 2, QSize(1707, 683) * 1.5, 1.5);
    EXPECT_EQ(bottom[3], 3);
    EXPECT_EQ(bottom[10], 0);
    EXPECT_EQ(bottom[11], 1279);
    EXPECT_EQ(StrutForEdge(TAppBarEdge::abeFloating, QRect(0, 0, 10, 10), 2, root, 1.0), TStrutPartial{});
}

TEST(DeskBarFullScreen, AFullScreenWindowCountsOnTheMonitorThatHoldsItsCentre)
{
    // Two monitors side by side, logical pixels; the window in device pixels of the root.
    const QRect left(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);
    struct Case
    {
        QRect Window;
        double Ratio;
        bool OnLeft;
        bool OnRight;
    } cases[] = {
        {QRect(0, 0, 1280, 1024), 1.0, true, false},
        {QRect(1280, 0, 1920, 1080), 1.0, false, true},
        // At 1.5 the left monitor is 1920 device pixels wide: a window filling it stays on it.
        {QRect(0, 0, 1920, 1536), 1.5, true, false},
        {QRect(1920, 0, 2880, 1620), 1.5, false, true},
        // Spread over both, the centre decides; a window with nothing in it is on none.
        {QRect(0, 0, 3200, 1080), 1.0, false, true},
        {QRect(640, 0, 0, 0), 1.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Window.x() << ',' << c.Window.width() << " at " << c.Ratio);
        EXPECT_EQ(FullScreenOnMonitor(c.Window, left, c.Ratio), c.OnLeft);
        EXPECT_EQ(FullScreenOnMonitor(c.Window, right, c.Ratio), c.OnRight);
    }
}

TEST(KeepOnMonitor, RightAndBottomFirstThenLeftAndTopWin)
{
    const QRect work(0, 0, 1280, 994);
    struct Case
    {
        QRect Bar;
        QPoint Kept;
    } cases[] = {
        {QRect(100, 100, 800, 30), QPoint(100, 100)},  // inside stays
        {QRect(1000, 980, 800, 30), QPoint(480, 964)}, // off right and bottom
        {QRect(-300, -10, 800, 30), QPoint(0, 0)},     // off left and top
        {QRect(-10, 100, 1500, 30), QPoint(0, 100)},   // wider than the area: left wins
        {QRect(50, 500, 300, 2000), QPoint(50, 0)},    // taller: top wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Bar.x());
        EXPECT_EQ(KeepRectOnMonitor(c.Bar, work).topLeft(), c.Kept);
        EXPECT_EQ(KeepRectOnMonitor(c.Bar, work).size(), c.Bar.size());
    }
}

class MonitorChoice : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
    void Use(TMonitorDeviceInfoArray monitors)
    {
        SetMonitorSource([monitors] { return monitors; });
    }
    void TearDown() override { SetMonitorSource({}); }

    const TMonitorDeviceInfo left{"DP-1", QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 994), false};
    const TMonitorDeviceInfo right{"HDMI-1", QRect(1280, 0, 1920, 1080), QRect(1280, 0, 1920, 1040), true};
};

TEST_F(MonitorChoice, NameIgnoringCaseElsePrimaryElseFirst)
{
    Use({left, right});
    TMonitorDeviceInfo info;
    struct Case
    {
        const char* Name;
        const char* Chosen;
    } cases[] = {{"dp-1", "DP-1"}, {"HDMI-1", "HDMI-1"}, {"", "HDMI-1"}, {"VGA-7", "HDMI-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(GetMonitorDeviceInfo(QString::fromLatin1(c.Name), info));
        EXPECT_EQ(info.Device, QLatin1String(c.Chosen));
    }
    TMonitorDeviceInfo notPrimary = right;
    notPrimary.Primary = false;
    Use({notPrimary, left});
    EXPECT_TRUE(GetMonitorDeviceInfo(QStringLiteral("unknown"), info));
    EXPECT_EQ(info.Device, "HDMI-1");
}

TEST_F(MonitorChoice, NoMonitorGivesTheWholeScreenAndFalse)
{
    Use({});
    TMonitorDeviceInfo info;
    EXPECT_FALSE(GetMonitorDeviceInfo(QStringLiteral("DP-1"), info));
    EXPECT_TRUE(info.Primary);
    EXPECT_TRUE(info.Device.isEmpty());
    EXPECT_FALSE(info.MonitorRect.isEmpty());
}

TEST_F(MonitorChoice, NearestWorkAreaIsTheMonitorHoldingMostOfTheBar)
{
    Use({left, right});
    EXPECT_EQ(NearestMonitorWorkArea(QRect(1200, 10, 800, 30)), right.WorkRect);
    EXPECT_EQ(NearestMonitorWorkArea(QRect(800, 10, 800, 30)), left.WorkRect);
    EXPECT_EQ(NearestMonitorWorkArea(QRect(-5000, 10, 800, 30)), left.WorkRect);
}

} // namespace
} // namespace sv
