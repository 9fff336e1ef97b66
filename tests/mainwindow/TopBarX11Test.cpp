/*
 * Runs the real bar against an X server and checks what the server holds for its window: type,
 * reserved edge, state, place in the stack and size. Most tests build the bar with MakeBar, drive
 * it through its own methods, then read the outcome through XReader, a second connection that does
 * not depend on what Qt believes. The window manager and the server answer later than the bar's
 * own calls return, so many checks poll with WaitFor instead of looking once. Qt speaks in logical
 * pixels and the server in device pixels; Device and DeviceSizeIs stand between the two.
 */
#include "mainwindow/topbar/TopBar.h"

#include "platform/x11/X11Dock.h"
#include "platform/x11/X11Windows.h"
#include "services/datamodule/DmStorage.h"
#include "services/images/SvgImages.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "tests/mainwindow/TopBarFixture.h"
#include "tests/platform/x11/X11TestWindow.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WaitUntil.h"
#include "ui/widgets/deskbar/AppDeskBar.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

// Xlib's macros come last, and the clashing ones go.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef Bool
#undef None
#undef Status

#include <algorithm>
#include <vector>

// The same tests run at 144 dpi in a program of their own (the scale is fixed when the application starts).
#ifndef SV_TOPBAR_SCALE
#define SV_TOPBAR_SCALE 1
#endif

namespace sv {
namespace {

// The macro is 1 for no scaling and otherwise a percentage: 150 gives 1.5.
constexpr double kScale = SV_TOPBAR_SCALE == 1 ? 1.0 : SV_TOPBAR_SCALE / 100.0;

// Adding 0.5 before the cut rounds halves up, for sizes from zero on: at 1.5, 30 becomes 45 and 5
// becomes 8 (7.5 rounded up).
int Device(int logical)
{
    return int(logical * kScale + 0.5);
}

// A window's device size: Qt's own mapping of a scaled geometry may round the far edge down by one.
bool DeviceSizeIs(int device, int logical)
{
    // At 1.5 a logical 30 passes as 45 or 44. Without scaling only the exact size passes.
    return device == Device(logical) || (kScale != 1.0 && device == Device(logical) - 1);
}

// What the X server holds of a window, read through a connection of the test's own.
class XReader
{
public:
    // A null name takes the server from the DISPLAY environment variable. A failed open leaves the
    // pointer null; the other readers need it set, so SetUp asks IsOpen first.
    XReader() : m_display(XOpenDisplay(nullptr)) {}
    ~XReader()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool IsOpen() const { return m_display != nullptr; }

    std::vector<long> Cardinals(unsigned long window, const char* property) const
    {
        return Read(window, property, XA_CARDINAL);
    }
    // The property holds atom numbers, so each name costs a further request. The name belongs to
    // Xlib and goes back through XFree; an atom without a name gives an empty string, which keeps
    // the positions in step with the property.
    std::vector<std::string> Atoms(unsigned long window, const char* property) const
    {
        std::vector<std::string> names;
        for (long atom : Read(window, property, XA_ATOM)) {
            char* name = XGetAtomName(m_display, Atom(atom));
            names.emplace_back(name ? name : "");
            if (name)
                XFree(name);
        }
        return names;
    }
    // The window's rectangle on the root, in device pixels.
    QRect Geometry(unsigned long window) const
    {
        // Waits until the server has handled what this connection sent. False keeps the events
        // that are queued.
        XSync(m_display, False);
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, window, &attributes);
        int x = 0, y = 0;
        Window child = 0;
        // The x and y in the attributes are relative to the parent, which may be a frame of the
        // window manager. Translating the window's own (0, 0) to the root gives the place on the
        // screen.
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        return QRect(x, y, attributes.width, attributes.height);
    }
    void MovePointer(int x, int y) const
    {
        // With no source window the move is unconditional, and with the root as target x and y are
        // absolute device pixels. The sync after it sends the request out of Xlib's buffer at
        // once.
        XWarpPointer(m_display, 0, DefaultRootWindow(m_display), 0, 0, 0, 0, x, y);
        XSync(m_display, False);
    }

private:
    // An absent property, one of another type or one not in 32-bit format gives an empty list, so
    // callers can test for "not set" with empty().
    std::vector<long> Read(unsigned long window, const char* property, Atom type) const
    {
        std::vector<long> items;
        Atom actualType = 0;
        int actualFormat = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // Reads at most 64 items; the longest property the tests count has 12. Xlib hands out
        // 32-bit items as C longs, 8 bytes each on 64-bit Linux, so the data must be read as long
        // and not as a 32-bit type.
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, property, False), 0, 64, False, type,
                               &actualType, &actualFormat, &count, &remaining, &data) == Success &&
            data && actualFormat == 32)
            items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        if (data)
            XFree(data);
        return items;
    }

    Display* m_display;
};

bool WaitFor(const std::function<bool()>& done, int ms = 3000)
{
    return test::WaitUntil(done, std::chrono::milliseconds(ms));
}

class TopBarX11 : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Platform and scale are read when the application object is created, so both variables
        // must be set before EnsureWidgetsApplication.
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (kScale != 1.0)
            qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
        test::EnsureWidgetsApplication();
    }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests use the connection
        // without asking again.
        ASSERT_TRUE(x.IsOpen()) << "needs the private X server";
        // Away from the top edge, where an earlier test may have left the pointer: there it would
        // bring a hidden bar back.
        x.MovePointer(600, 600);
        ASSERT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
        // In logical pixels; the tests pass it through Device before comparing it with the
        // server's numbers.
        screen = QGuiApplication::primaryScreen()->geometry();
    }

    // Mode 0 floats, 1 docks at the top and 2 at the bottom. The options are set before the bar is
    // built, and the bar is handed out only after it is exposed and has stopped sliding, because
    // sizes read during the slide would be passing ones.
    std::unique_ptr<TfrmTopBar> MakeBar(int mode, bool autoHide)
    {
        ProgramOptions.TopBarMode = std::uint8_t(mode);
        ProgramOptions.TopBarAutoHide = autoHide;
        auto bar = std::make_unique<TfrmTopBar>(top.host, mode != 0);
        bar->InitializeMonitor(QStringLiteral("no such monitor"));
        bar->InitTopBar(nullptr);
        bar->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
        EXPECT_TRUE(WaitFor([&] { return !bar->Sliding(); }));
        return bar;
    }

    // Keeps a picture of the bar on the screen; its controls lie inside the bar with their texts fitting.
    // The scaled program's pictures carry the scale in their names.
    void Picture(QWidget& bar, const QString& name)
    {
        // Joined into one string, so that a failure prints the faults themselves. It does not end
        // the method, and the picture is still saved to look at.
        EXPECT_EQ(test::LayoutFaults(bar).join(u'\n').toStdString(), std::string()) << name.toStdString();
        const QString folder = QStringLiteral(SV_ARTIFACT_DIR);
        QDir().mkpath(folder);
        // Ten logical pixels around the bar, cut to the screen: a bar 30 high at the top edge
        // gives a picture 40 high, since the rows above the screen fall away.
        const QImage picture = test::GrabScreenWhenDrawn(bar.geometry().adjusted(-10, -10, 10, 10).intersected(screen));
        // The scale goes in before the last dot: at 150, "topbar-docked-large.png" becomes
        // "topbar-docked-large-150.png".
        QString file = name;
        if (kScale != 1.0)
            file.insert(file.lastIndexOf(u'.'), QStringLiteral("-%1").arg(SV_TOPBAR_SCALE));
        EXPECT_TRUE(picture.save(folder + QLatin1Char('/') + file));
    }

    XReader x;
    QRect screen;
    // After the X connection, which must not see the sandbox's home.
    test::TopBarSandbox<> top;
};

TEST_F(TopBarX11, DockedAtTheTopWithoutAutoHideReservesItsHeightAcrossTheScreen)
{
    auto bar = MakeBar(1, false);
    const unsigned long window = bar->winId();
    const auto types = x.Atoms(window, "_NET_WM_WINDOW_TYPE");
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), "_NET_WM_WINDOW_TYPE_DOCK");
    // Twelve numbers: the widths reserved at left, right, top and bottom, then a start and an end
    // along each edge in the same order. So 2 is the top width, and 8 and 9 are where the top
    // strip starts and ends. The end is inclusive: a screen 1280 wide ends at 1279.
    const std::vector<long> strut = x.Cardinals(window, "_NET_WM_STRUT_PARTIAL");
    ASSERT_EQ(strut.size(), 12u);
    EXPECT_EQ(strut[2], Device(30));
    EXPECT_EQ(strut[8], 0);
    EXPECT_EQ(strut[9], Device(screen.width()) - 1);
    EXPECT_EQ(strut[0] + strut[1] + strut[3], 0);
    const QRect onScreen = x.Geometry(window);
    EXPECT_EQ(onScreen.topLeft(), QPoint(0, 0));
    EXPECT_TRUE(DeviceSizeIs(onScreen.height(), 30)) << onScreen.height();
    EXPECT_GE(onScreen.width(), Device(screen.width()) - 1);
    // The window manager sets the state when it takes the bar's request, a moment after the map.
    EXPECT_TRUE(WaitFor([&] {
        const auto states = x.Atoms(window, "_NET_WM_STATE");
        return std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE") != states.end();
    }));
    Picture(*bar, QStringLiteral("topbar-docked-large.png"));
}

// The reservation stays at the strip in all three states, shown, hidden and shown again; only the
// window's height changes.
TEST_F(TopBarX11, AutoHideReservesOnlyTheStripShownOrHiddenAndTheMouseBringsItBack)
{
    auto bar = MakeBar(1, true);
    const unsigned long window = bar->winId();
    const int strip = Device(TAppDeskBar::HiddenThickness());
    // at() throws when the property is missing, which fails the test instead of reading past an
    // empty list.
    EXPECT_EQ(x.Cardinals(window, "_NET_WM_STRUT_PARTIAL").at(2), strip);
    EXPECT_TRUE(DeviceSizeIs(x.Geometry(window).height(), 30));

    bar->HideBar();
    ASSERT_TRUE(WaitFor([&] { return !bar->Sliding(); }));
    EXPECT_TRUE(bar->Hiding());
    // The slide can be over for the bar before the server has the new size, hence a second wait.
    ASSERT_TRUE(WaitFor([&] { return DeviceSizeIs(x.Geometry(window).height(), TAppDeskBar::HiddenThickness()); }));
    // The hidden bar shrinks against the edge and is not moved off the screen.
    EXPECT_EQ(x.Geometry(window).top(), 0);
    EXPECT_EQ(x.Cardinals(window, "_NET_WM_STRUT_PARTIAL").at(2), strip);

    // Row 0 lies inside the strip that is left, so the pointer enters the bar's own window.
    x.MovePointer(Device(100), 0);
    ASSERT_TRUE(WaitFor([&] { return !bar->Hiding() && !bar->Sliding(); }));
    EXPECT_TRUE(WaitFor([&] { return DeviceSizeIs(x.Geometry(window).height(), 30); }));
    EXPECT_EQ(x.Cardinals(window, "_NET_WM_STRUT_PARTIAL").at(2), strip);
}

TEST_F(TopBarX11, DockedAtTheBottomReservesTheBottomEdge)
{
    auto bar = MakeBar(2, false);
    const std::vector<long> strut = x.Cardinals(bar->winId(), "_NET_WM_STRUT_PARTIAL");
    ASSERT_EQ(strut.size(), 12u);
    EXPECT_EQ(strut[3], Device(30));
    EXPECT_EQ(strut[2], 0);
    // QRect::bottom() is the last row inside, so one more gives the edge itself. Position and
    // height are rounded separately, so one pixel either way can pass: at 1.5 a screen 800 high
    // accepts 1199 to 1201.
    const int bottom = x.Geometry(bar->winId()).bottom() + 1;
    EXPECT_TRUE(DeviceSizeIs(bottom, screen.height()) || bottom == Device(screen.height()) + 1) << bottom;
}

TEST_F(TopBarX11, AFloatingBarIsNoDockAndReservesNothing)
{
    // Auto-hide is switched on deliberately: a floating bar must reserve nothing even then.
    auto bar = MakeBar(0, true);
    const unsigned long window = bar->winId();
    const auto types = x.Atoms(window, "_NET_WM_WINDOW_TYPE");
    EXPECT_EQ(std::find(types.begin(), types.end(), "_NET_WM_WINDOW_TYPE_DOCK"), types.end());
    EXPECT_TRUE(x.Cardinals(window, "_NET_WM_STRUT_PARTIAL").empty());
    EXPECT_TRUE(WaitFor([&] { return bar->pos() == QPoint(0, 0); }))
        << "at " << bar->pos().x() << "," << bar->pos().y();
    EXPECT_TRUE(WaitFor([&] { return DeviceSizeIs(x.Geometry(window).height(), 30); }));
    Picture(*bar, QStringLiteral("topbar-floating-large.png"));
}

TEST_F(TopBarX11, ADockedBarStandsBackWhileAFullScreenWindowIsInFrontAndComesBackAfter)
{
    auto bar = MakeBar(1, false);
    const unsigned long window = bar->winId();
    const auto above = [&] {
        const auto states = x.Atoms(window, "_NET_WM_STATE");
        return std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE") != states.end();
    };
    ASSERT_TRUE(above());
    x11::TX11Display display;
    // The offset makes the process id differ from this program's own, so the window does not pass
    // for one of the bar's siblings.
    x11::test::TX11TestWindow video(display, QStringLiteral("Video"), getpid() + 100000);
    ASSERT_TRUE(video.WaitUntilManaged());
    ASSERT_TRUE(x11::ActivateWindow(display, video.Id()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->FullScreenAppOpen()) << "an ordinary window in front changes nothing";
    EXPECT_TRUE(above());

    ASSERT_TRUE(x11::ChangeWindowStates(display, video.Id(), {x11::TWindowState::FullScreen}, true));
    ASSERT_TRUE(WaitFor([&] { return bar->FullScreenAppOpen(); }));
    EXPECT_TRUE(WaitFor([&] { return !above(); }));
    const auto stacking = x11::TopLevelWindows(display);
    const auto place = [&](unsigned long id) { return std::find(stacking.begin(), stacking.end(), id); };
    // Without this check a bar missing from the list would sit at end(), behind any window found,
    // and the comparison below would pass for nothing. A lower position is nearer the front.
    ASSERT_NE(place(window), stacking.end());
    EXPECT_LT(place(video.Id()), place(window)) << "the full-screen window covers the bar";

    ASSERT_TRUE(x11::ChangeWindowStates(display, video.Id(), {x11::TWindowState::FullScreen}, false));
    ASSERT_TRUE(WaitFor([&] { return !bar->FullScreenAppOpen(); }));
    EXPECT_TRUE(WaitFor(above));
}

TEST_F(TopBarX11, TheDefaultDeskBarAndItsStrip)
{
    TAppDeskBar floating(nullptr, false);
    floating.InitializeBar(TAppBarEdge::abeFloating, false, true);
    floating.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&floating));
    EXPECT_EQ(QSize(floating.DefaultBarWidth(), floating.DefaultBarHeight()), QSize(800, 30));
    EXPECT_TRUE(WaitFor([&] {
        const QSize device = x.Geometry(floating.winId()).size();
        return DeviceSizeIs(device.width(), 800) && DeviceSizeIs(device.height(), 30);
    }));

    TAppDeskBar docked(nullptr, true);
    docked.InitializeBar(TAppBarEdge::abeTop, true, true);
    docked.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&docked));
    // Two logical pixels: 2 x 1.5 = 3 on the scaled screen. The numbers are written out, so a
    // changed default thickness shows up here.
    EXPECT_EQ(x.Cardinals(docked.winId(), "_NET_WM_STRUT_PARTIAL").at(2), kScale == 1.0 ? 2 : 3);
}

TEST_F(TopBarX11, PicturesWithSmallIcons)
{
    // With the small pictures the docked bar is lower than with the large ones.
    ProgramOptions.LargeTopbarButtons = true;
    // Each docked bar lives in a block of its own, so the large one is gone before the small one
    // reserves the same edge.
    int largeHeight = 0;
    {
        auto bar = MakeBar(1, false);
        largeHeight = bar->height();
    }
    ProgramOptions.LargeTopbarButtons = false;
    {
        auto bar = MakeBar(1, false);
        EXPECT_LT(bar->height(), largeHeight);
        Picture(*bar, QStringLiteral("topbar-docked-small.png"));
    }
    auto bar = MakeBar(0, false);
    Picture(*bar, QStringLiteral("topbar-floating-small.png"));
}

} // namespace
} // namespace sv
