/*
 * Checks that the main window's placement and the last used monitor survive a close and come back
 * at the next start. The tests run on Qt's offscreen platform with two described monitors, put a
 * real window on one of them and wait until Qt reports the move. They then close and destroy the
 * window, and compare the settings file, the options in memory or a newly built window with what
 * was set. The order matters: the values are checked after the close, and a second window is built
 * after the first is gone.
 */
#include "mainwindow/MainWindow.h"

#include "mainwindow/MainUnit.h"

#include "services/options/IniFile.h"
#include "services/options/OptionsStore.h"
#include "services/settings/SettingsContainer.h"
#include "tests/services/instance/QStringPrinting.h"
#include "tests/support/TempDir.h"

#include "tests/mainwindow/MainWindowSandbox.h"
#include "tests/services/support/RecordingMessageBoxes.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace sv {
namespace {

// Two monitors side by side, the second one larger, without window frames so that a geometry set
// is the geometry read back.
const QByteArray kTwoScreens = R"({
    "windowFrameMargins": false,
    "screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 1024},
        {"name": "right", "x": 1280, "y": 0, "width": 1600, "height": 1200}
    ]
})";

// Each rectangle lies wholly on its own monitor: the first spans x 100 to 999 of 1280, the second
// starts at 1400, beyond the border at 1280. Position and size all differ, so values taken from
// the wrong one would show.
const QRect kOnTheLeft(100, 120, 900, 700);
const QRect kOnTheRight(1400, 150, 1000, 800);

// Runs the event loop in short slices until the condition holds or five seconds have passed. The
// condition is asked once more at the end, so a change during the last slice still counts, and a
// timeout gives false instead of hanging.
template <typename Condition>
bool WaitFor(Condition condition)
{
    const QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

class MainWindowPlacement : public MainWindowSandbox
{
protected:
    static void SetUpTestSuite()
    {
        // Static, so the folder outlives this function and is still there when Qt reads the file.
        // The fixtures derived from this one run the set-up again and reuse the same folder.
        static const test::TempDir folder;
        const QString config = folder.Write(QStringLiteral("screens.json"), kTwoScreens);
        // Qt picks its platform when the application object is constructed, so the variable has no
        // effect if it is set after that.
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    }

    TfrmMain& CreateWindow()
    {
        m_window = std::make_unique<TfrmMain>(TMainWindowServices());
        return *m_window;
    }

    // Places the shown window and waits until its monitor follows.
    static void Place(QWidget& window, const QRect& geometry)
    {
        window.setGeometry(geometry);
        // The centre decides the monitor: for kOnTheRight it is (1899, 549), inside the right one.
        // A failed ASSERT leaves only this function, and the calling test carries on.
        ASSERT_TRUE(WaitFor([&] { return window.screen()->geometry().contains(geometry.center()); }));
    }

    void CloseAndDestroy()
    {
        // close() lets the window handle its close event while it is still whole; only then is it
        // destroyed. References from CreateWindow are dangling after this.
        m_window->close();
        CloseWindow();
    }

    // Gives a new object on each call, so a check does not work with values read before the close.
    static TSVIniFile SettingsOnDisk() { return TSVIniFile(SettingsFilePath()); }

    test::TRecordingMessageBoxes m_boxes;
};

TEST_F(MainWindowPlacement, TwoMonitorsAreThere)
{
    CreateWindow();
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    EXPECT_EQ(QGuiApplication::screens()[1]->geometry(), QRect(1280, 0, 1600, 1200));
}

TEST_F(MainWindowPlacement, AfterTheCloseSectionMainHoldsTheNormalPlacementOnly)
{
    TfrmMain& window = CreateWindow();
    Place(window, kOnTheLeft);
    CloseAndDestroy();

    const TSVIniFile settings = SettingsOnDisk();
    const QString main = QStringLiteral("Main");
    QStringList keys = settings.ReadSection(main);
    keys.sort(Qt::CaseInsensitive);
    // The whole key list is compared, so any additional key in the section fails the test as well.
    // Sorting removes the dependence on the order in the file.
    EXPECT_EQ(keys, QStringList({"PosBottom", "PosLeft", "PosRight", "PosTop", "ShowCmd"}));
    // The default of -1 keeps a missing key apart from a stored 0.
    EXPECT_EQ(settings.ReadInteger(main, "ShowCmd", -1), 0);
    EXPECT_EQ(settings.ReadInteger(main, "PosLeft", -1), kOnTheLeft.left());
    EXPECT_EQ(settings.ReadInteger(main, "PosTop", -1), kOnTheLeft.top());
    // PosRight and PosBottom hold the width and height, not the edges: 900 and 700 for kOnTheLeft,
    // where right() and bottom() would give 999 and 819.
    EXPECT_EQ(settings.ReadInteger(main, "PosRight", -1), kOnTheLeft.width());
    EXPECT_EQ(settings.ReadInteger(main, "PosBottom", -1), kOnTheLeft.height());
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join('\n').toStdString();
}

struct PlacementCase
{
    const char* Name;
    QRect Geometry;
    bool Maximized;
    // Makes GoogleTest print the case by its name instead of dumping the bytes of the struct.
    friend void PrintTo(const PlacementCase& placement, std::ostream* out) { *out << placement.Name; }
};

class MainWindowRoundTrip : public MainWindowPlacement, public ::testing::WithParamInterface<PlacementCase>
{};

TEST_P(MainWindowRoundTrip, TheNextStartPutsTheWindowBack)
{
    const PlacementCase& placement = GetParam();
    TfrmMain& first = CreateWindow();
    Place(first, placement.Geometry);
    if (placement.Maximized) {
        // Maximized only after the normal geometry has been set, so the window has a normal
        // rectangle on the intended monitor to store and return to.
        first.setWindowState(Qt::WindowMaximized);
        ASSERT_TRUE(WaitFor([&] { return first.isMaximized(); }));
    }
    CloseAndDestroy();
    EXPECT_EQ(SettingsOnDisk().ReadInteger("Main", "ShowCmd", -1), placement.Maximized ? 2 : 0);

    TfrmMain& second = CreateWindow();
    EXPECT_EQ(second.isMaximized(), placement.Maximized);
    // A maximized window's geometry() is the area it fills, so the rectangle to restore is read
    // from normalGeometry() in that case.
    EXPECT_EQ(placement.Maximized ? second.normalGeometry() : second.geometry(), placement.Geometry);
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join('\n').toStdString();
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Placements, MainWindowRoundTrip,
                         ::testing::Values(PlacementCase{"NormalOnTheFirstMonitor", kOnTheLeft, false},
                                           PlacementCase{"NormalOnTheSecondMonitor", kOnTheRight, false},
                                           PlacementCase{"MaximisedOnTheSecondMonitor", kOnTheRight, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct MonitorCase
{
    const char* Name;
    QRect MainWindow;
    std::optional<QRect> ActiveWindow; // another window made active before the close
    // Index into QGuiApplication::screens(): 0 is the left monitor, 1 the right.
    int Expected;
    friend void PrintTo(const MonitorCase& monitors, std::ostream* out) { *out << monitors.Name; }
};

class LastMonitor : public MainWindowPlacement, public ::testing::WithParamInterface<MonitorCase>
{};

TEST_P(LastMonitor, IsTheMonitorOfTheActiveWindowAtShutDown)
{
    const MonitorCase& monitors = GetParam();
    TfrmMain& window = CreateWindow();
    Place(window, monitors.MainWindow);
    QWidget other;
    if (monitors.ActiveWindow) {
        other.show();
        Place(other, *monitors.ActiveWindow);
        other.activateWindow();
        // Activation may arrive late; closing before it does would test the wrong active window.
        // The other window is a local of the test, so it is still active while the main window
        // closes.
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &other; }));
    }
    CloseAndDestroy();

    EXPECT_EQ(ProgramOptions.LastMonitor, monitors.Expected);
    EXPECT_EQ(SettingsOnDisk().ReadInteger("Position", "LastMonitor", -1), monitors.Expected);
}

// In the last two cases the windows are on opposite monitors, so using the main window's own
// monitor would give 0 instead of 1 and 1 instead of 0.
INSTANTIATE_TEST_SUITE_P(Monitors, LastMonitor,
                         ::testing::Values(MonitorCase{"TheMainWindowsOwn", kOnTheRight, std::nullopt, 1},
                                           MonitorCase{"AnotherActiveWindowsOnTheSecond", kOnTheLeft, kOnTheRight, 1},
                                           MonitorCase{"AnotherActiveWindowsOnTheFirst", kOnTheRight, kOnTheLeft, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainWindowPlacement, TheContainerIsReplacedWholeWithItsNewContent)
{
    TfrmMain& window = CreateWindow();
    const QString target = window.SettingsContainerFileName();
    // With the old container gone, the file examined later can only come from this close.
    QFile::remove(target);
    // Whatever lies under a fixed temporary name does not keep the container from being saved.
    QDir().mkpath(QFileInfo(target).path() + QStringLiteral("/sentrova.~appdata"));
    SettingsContainer().MRUItems.Add()->Path = QStringLiteral("kept.vltd");
    // Taken before the close and limited to files, so the folder made above does not count as
    // something left behind.
    const QStringList before = QDir(QFileInfo(target).path()).entryList(QDir::Files);
    CloseAndDestroy();

    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join('\n').toStdString();
    QStringList left = QDir(QFileInfo(target).path()).entryList(QDir::Files);
    // Takes out what was there before and the two files a close may write; whatever remains is a
    // leftover of saving.
    for (const QString& name :
         before + QStringList{QFileInfo(target).fileName(), QFileInfo(SettingsFilePath()).fileName()})
        left.removeAll(name);
    EXPECT_TRUE(left.isEmpty()) << "left beside the container: " << left.join(' ').toStdString();
    EXPECT_EQ(QFileInfo(target).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // The entry added above is still in memory, so it is cleared first; otherwise the checks below
    // could not show that it came from the file.
    SettingsContainer().MRUItems.Clear();
    SettingsContainer().LoadFromFile(target);
    ASSERT_EQ(SettingsContainer().MRUItems.Count(), 1);
    EXPECT_EQ(SettingsContainer().MRUItems[0]->Path, QStringLiteral("kept.vltd"));
}

} // namespace
} // namespace sv
