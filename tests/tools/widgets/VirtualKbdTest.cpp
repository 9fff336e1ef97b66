/*
 * Tests the keyboard window on the offscreen platform: key grid and snapping, saved settings,
 * visibility reports, press effect, decoy cursors and the storage of settings in an ini file. The
 * window tests take a fresh keyboard from the shared fixture, while the decoy arithmetic and the
 * ini settings are tested without a window. Layout measures come from VirtualKbdGlobals(), which
 * laying out the form updates, so they are read after the form is made or resized.
 */
#include "tests/tools/widgets/KeyboardFixture.h"

#include "services/globals/PressEffect.h"
#include "services/globals/WindowMessages.h"
#include "services/neighbours/VirtualKeyboard.h"
#include "services/options/IniFile.h"
#include "tests/support/TempDir.h"
#include "tools/widgets/DecoyCursors.h"
#include "tools/widgets/IniKeyboardSettings.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace sv::test {
namespace {

// A form that notes every visibility report it hears.
class TListeningForm : public QWidget
{
public:
    using QWidget::QWidget;
    // Holds 1 for each shown report and 0 for each hidden one, in order of arrival, so a repeated
    // report shows up as an extra entry.
    std::vector<std::uintptr_t> Reports;

protected:
    bool event(QEvent* event) override
    {
        // Visibility reports are recorded and end here; other events take the normal way through
        // QWidget.
        if (MessageOf(event) == WM_VKBD_STATE) {
            Reports.push_back(static_cast<TMessageEvent*>(event)->WParam());
            return true;
        }
        return QWidget::event(event);
    }
};

using KeyboardGrid = KeyboardTest;

TEST_F(KeyboardGrid, HasSixtyEightKeysInRowsOfFifteenFifteenFourteenFourteenAndTen)
{
    TfrmVirtualKbd& form = Form();
    ASSERT_EQ(form.Keys().size(), 68u);
    const int rowHeight = VirtualKbdGlobals().Row;
    // Keys are grouped by their top edge and the map sorts by it, so the counts come out from the
    // top row down. Enter spans two rows but is counted once, in row 2, where it starts.
    std::map<int, int> keysPerTop;
    for (QToolButton* key : form.Keys())
        ++keysPerTop[key->y()];
    std::vector<int> counts;
    for (const auto& [top, count] : keysPerTop)
        counts.push_back(count);
    EXPECT_EQ(counts, (std::vector<int>{15, 15, 14, 14, 10}));
    EXPECT_EQ(keysPerTop.begin()->first, 0);
    EXPECT_EQ(std::next(keysPerTop.begin())->first, rowHeight);
    // The Enter key is two rows high and the gap of row 3 lies under it.
    EXPECT_EQ(Key(2, 14).height(), 2 * rowHeight);
    // The gap is 1.5 units wide, rounded as nearbyint does, with halves going to the even number:
    // a unit of 41 gives 61.5 and so 62, while 43 gives 64.5 and so 64. Another way of rounding
    // here could miss by a pixel.
    EXPECT_EQ(Key(3, 14).x(),
              Key(3, 13).x() + Key(3, 13).width() + static_cast<int>(std::nearbyint(1.5 * VirtualKbdGlobals().Unit)));
    EXPECT_GE(Key(3, 14).x() + Key(3, 14).width(), Key(2, 14).x() + Key(2, 14).width());
}

struct TSnapCase
{
    int Width;
    int Height;
};

// KeyboardTest is already a Test, so only the parameter interface is added to it.
class KeyboardSnap : public KeyboardTest, public ::testing::WithParamInterface<TSnapCase>
{};

TEST_P(KeyboardSnap, ResizingSnapsToSeventeenUnitsAndFiveRows)
{
    TfrmVirtualKbd& form = Form();
    form.resize(GetParam().Width, GetParam().Height);
    // Read after the resize, which chooses a new unit and row height.
    const int unit = VirtualKbdGlobals().Unit;
    const int row = VirtualKbdGlobals().Row;
    // A width of 700 gives 41.18, so unit 41 and a width of 697. Snapping can also widen the
    // window: 523 gives 30.76, so unit 31 and a width of 527.
    EXPECT_EQ(unit, static_cast<int>(std::nearbyint(GetParam().Width / 17.0)));
    EXPECT_EQ(form.width(), 17 * unit);
    // The height is five rows plus a fixed 26 pixels.
    EXPECT_EQ(form.height(), 5 * row + 26);
    // Each row's keys end at 17 units, up to the rounding of the wide keys.
    for (int r = 1; r <= 5; ++r) {
        const QToolButton& last = Key(r, kKeysInRow[static_cast<std::size_t>(r - 1)]);
        EXPECT_NEAR(last.x() + last.width(), 17 * unit, 2) << "row " << r;
    }
    // A second pass over the snapped size keeps it.
    const QSize snapped = form.size();
    form.CreateKeys();
    EXPECT_EQ(form.size(), snapped);
}

INSTANTIATE_TEST_SUITE_P(Sizes, KeyboardSnap,
                         ::testing::Values(TSnapCase{700, 400}, TSnapCase{523, 251}, TSnapCase{1000, 300},
                                           TSnapCase{851, 333}));

using KeyboardSettings = KeyboardTest;

TEST_F(KeyboardSettings, ASavedSizeLargerThanTheWorkAreaIsCutAndAPositionOffTheDesktopPulledBack)
{
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // Set before Form() makes the window, which takes its place and size from them. The left edge
    // lies beyond the right end of the desktop, the top far above it, and both sizes exceed the
    // work area.
    m_world.Settings = {{QStringLiteral("PosLeft"), desktop.right() + 500},
                        {QStringLiteral("PosTop"), -4000},
                        {QStringLiteral("PosWidth"), workArea.width() + 900},
                        {QStringLiteral("PosHeight"), workArea.height() + 900}};
    TfrmVirtualKbd& form = Form();
    EXPECT_LE(form.width(), workArea.width());
    EXPECT_LE(form.height(), workArea.height());
    EXPECT_LE(form.x() + form.width(), desktop.x() + desktop.width());
    EXPECT_GE(form.x(), desktop.x());
    // The top is pulled back exactly to the desktop's edge, while the left edge just has to leave
    // the whole window inside.
    EXPECT_EQ(form.y(), desktop.y());
}

TEST_F(KeyboardSettings, TheOptionsAndTheLastPlaceAreSavedAndANewWindowStartsWithThem)
{
    // 612 is 36 units of 17, so this width is already a snapped one.
    m_world.Settings = {{QStringLiteral("PosLeft"), 40},          {QStringLiteral("PosTop"), 50},
                        {QStringLiteral("PosWidth"), 612},        {QStringLiteral("PosHeight"), 300},
                        {QStringLiteral("EmulateCursors"), true}, {QStringLiteral("DisablePressEffect"), true}};
    ShowVirtualKeyboard(nullptr, nullptr);
    TfrmVirtualKbd* first = m_keyboard->Form();
    EXPECT_TRUE(VirtualKbdGlobals().EmulateCursors);
    EXPECT_TRUE(DisablePressEffect());
    EXPECT_EQ(first->pos(), QPoint(40, 50));
    const QSize size = first->size();
    EXPECT_EQ(size.width() % 17, 0);
    // Moved away from the loaded place, so that the values saved later can only come from the
    // window itself.
    first->move(70, 80);
    ShowVirtualKeyboard(nullptr, nullptr);
    EXPECT_EQ(m_keyboard->Form(), first) << "a second show reuses the window";

    CloseVirtualKeyboard();
    // Runs the deferred delete, so the first window is really gone before the saved values are
    // read and a second one is made. The settings live in m_world and stay.
    DeletePending();
    EXPECT_EQ(m_world.Settings.value(QStringLiteral("PosLeft")).toInt(), 70);
    EXPECT_EQ(m_world.Settings.value(QStringLiteral("PosWidth")).toInt(), size.width());
    // Cleared by hand, so that the last check proves the new window read the option from the saved
    // settings.
    SetDisablePressEffect(false);
    ShowVirtualKeyboard(nullptr, nullptr);
    ASSERT_NE(m_keyboard->Form(), nullptr);
    EXPECT_EQ(m_keyboard->Form()->pos(), QPoint(70, 80));
    EXPECT_EQ(m_keyboard->Form()->size(), size);
    EXPECT_TRUE(DisablePressEffect());
}

using KeyboardLife = KeyboardTest;

TEST_F(KeyboardLife, OtherFormsHearShownThenHiddenAlsoOnCloseAndFormsInsideAWindowToo)
{
    TListeningForm dialog;
    auto* window = new QWidget;
    // A child of window and so no top-level window; it has to hear the same reports as the dialog
    // does.
    auto* inner = new TListeningForm(window);
    new QVBoxLayout(window);
    window->layout()->addWidget(inner);
    dialog.show();
    window->show();

    ShowVirtualKeyboard(&dialog, nullptr);
    EXPECT_TRUE(VirtualKeyboardVisible());
    EXPECT_EQ(dialog.Reports, (std::vector<std::uintptr_t>{1}));
    EXPECT_EQ(inner->Reports, (std::vector<std::uintptr_t>{1}));

    TfrmVirtualKbd* form = m_keyboard->Form();
    emit Part<QLabel>(*form, "Label1").linkActivated(QStringLiteral("#"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(m_keyboard->Form(), form) << "Close only hides";
    EXPECT_EQ(dialog.Reports, (std::vector<std::uintptr_t>{1, 0}));
    EXPECT_EQ(inner->Reports, (std::vector<std::uintptr_t>{1, 0}));

    ShowVirtualKeyboard(&dialog, nullptr);
    CloseVirtualKeyboard();
    // Closing a visible keyboard reports hidden once more, and exactly once.
    EXPECT_EQ(dialog.Reports, (std::vector<std::uintptr_t>{1, 0, 1, 0}));
    EXPECT_EQ(m_keyboard->Form(), nullptr);
    // Deletes inner and the layout too, as both are its children.
    delete window;
}

TEST_F(KeyboardLife, TheActivateMessageShowsTheHiddenKeyboard)
{
    TfrmVirtualKbd& form = Form();
    form.hide();
    SendMessage(&form, WM_VIRTUAL_KEYBOARD_ACTIVATE);
    // Checked without running the event loop, so the message must have taken effect by the time
    // SendMessage returns.
    EXPECT_TRUE(form.isVisible());
}

TEST_F(KeyboardLife, TheWindowStaysOnTopAndNeverTakesTheFocus)
{
    TfrmVirtualKbd& form = Form();
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Keys go to the edit that has the focus. If the window or one of its keys took it on a click,
    // that edit would lose it, hence the same check on the keys below.
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(form.windowType(), Qt::Tool);
    for (QToolButton* key : form.Keys())
        EXPECT_EQ(key->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Sentrova Vault 19 - Virtual Keyboard"));
}

using PressEffect = KeyboardTest;

// Renders the widget into an image, so that two looks can be compared pixel by pixel.
QImage Drawn(QWidget& widget)
{
    return widget.grab().toImage();
}

TEST_F(PressEffect, WithThePressEffectOffAPressedKeyIsDrawnLikeAReleasedOne)
{
    QToolButton& key = Key(4, 1); // Shift: checkable, so it can show down
    const QImage released = Drawn(key);
    key.setChecked(true);
    key.setDown(true);
    EXPECT_NE(Drawn(key), released) << "the style draws the down look by default";
    // Emits the menu's signal as opening it would, before its action is triggered.
    Part<QMenu>(Form(), "popSettings").aboutToShow();
    Part<QAction>(Form(), "tbDisablePressEffect").trigger();
    EXPECT_TRUE(DisablePressEffect());
    // The key is still checked and down; only the option has changed since the picture that
    // differed.
    EXPECT_EQ(Drawn(key), released);
    Part<QAction>(Form(), "tbDisablePressEffect").trigger();
    EXPECT_FALSE(DisablePressEffect());
}

using DecoyCursors = KeyboardTest;

TEST(DecoyMath, RadiiGrowInStepsOfASixthOfHalfTheDiagonal)
{
    TDecoyTable decoys;
    InitDecoyCursors(decoys, 300, 400); // diagonal 500: step trunc(250 / 6) = 41
    for (int k = 1; k <= kDecoyCount; ++k) {
        // 250 / 6 is 41.67, cut to 41, so the radii run from 41 to 246. The angles run from 30 to
        // 180 degrees in steps of 30.
        EXPECT_EQ(decoys[static_cast<std::size_t>(k - 1)].Radius, 41 * k);
        EXPECT_DOUBLE_EQ(decoys[static_cast<std::size_t>(k - 1)].Angle, k * std::numbers::pi / 6);
    }
}

TEST(DecoyMath, PositionsWrapWithASignedRemainderAndRadiiNeverFallBelowTheCursor)
{
    TDecoyTable decoys{};
    // pi / 360 is half a degree, the step each decoy makes here. Starting half a degree early
    // lands it on a round angle, 0 for this one and 90 degrees for the others.
    decoys[0] = {10, -std::numbers::pi / 360}; // below the cursor size, at angle 0 after the step
    for (std::size_t k = 1; k < decoys.size(); ++k)
        decoys[k] = {200, std::numbers::pi / 2 - std::numbers::pi / 360};
    // Stands in for the random source and answers 1 each time, which makes the positions
    // predictable.
    const auto steady = [](int) { return 1; };
    const std::vector<QPoint> at = MoveDecoyCursors(decoys, QPoint(0, 0), 400, 400, 32, steady);
    ASSERT_EQ(at.size(), 6u);
    // The radius of 10 was raised to the cursor size of 32, and the change is kept in the table.
    EXPECT_EQ(decoys[0].Radius, 32);
    // dx = 0, dy = 32: y = (400 - 32 - 32) rem 368.
    EXPECT_EQ(at[0], QPoint((400 - 32) % 368, (400 - 64) % 368));
    // dx = 200 at 90 degrees: 400 + 0 - 32 - 200 = 168; far enough round, the dividend goes negative.
    EXPECT_EQ(at[1].x(), 168);
    TDecoyTable far{};
    for (TDecoyCursor& decoy : far)
        decoy = {700, std::numbers::pi / 2 - std::numbers::pi / 360};
    const std::vector<QPoint> negative = MoveDecoyCursors(far, QPoint(0, 0), 400, 400, 32, steady);
    // 400 - 32 - 700 is -332, and % keeps the sign of the dividend in C++, so the result stays
    // -332 and is not wrapped round to 36.
    EXPECT_EQ(negative[0].x(), (400 - 32 - 700) % 368);
    EXPECT_LT(negative[0].x(), 0);
    // A panel 30 wide cannot hold a cursor of 32, so no positions are returned; the divisor would
    // be -2.
    EXPECT_TRUE(MoveDecoyCursors(far, QPoint(0, 0), 30, 400, 32, steady).empty());
}

TEST_F(DecoyCursors, NoneAreDrawnWhileTheOptionIsOffAndSixWhileItIsOn)
{
    TfrmVirtualKbd& form = Form();
    // With the option off the call leaves the list empty.
    form.DrawDecoys(QPoint(50, 50));
    EXPECT_TRUE(form.DecoyPositions().empty());
    Part<QAction>(form, "tbEmulateCursors").trigger();
    EXPECT_TRUE(VirtualKbdGlobals().EmulateCursors);
    EXPECT_EQ(form.DecoyPositions().size(), 6u) << "turning it on draws them once";
    form.DrawDecoys(QPoint(60, 60));
    EXPECT_EQ(form.DecoyPositions().size(), 6u);
    Part<QAction>(form, "tbEmulateCursors").trigger();
    EXPECT_TRUE(form.DecoyPositions().empty());
    // Equal cache keys mean that the panel and the keys share the same cursor pixmap, with no need
    // to compare pixels.
    EXPECT_EQ(Part<QFrame>(form, "pnlWork").cursor().pixmap().cacheKey(),
              form.Keys().front()->cursor().pixmap().cacheKey());
    EXPECT_FALSE(DecoyCursorImage().isNull());
}

TEST_F(DecoyCursors, AMoveOverAKeyDrawsThemAroundThePointersPlaceOnThePanel)
{
    TfrmVirtualKbd& form = Form();
    Part<QAction>(form, "tbEmulateCursors").trigger();
    QToolButton& key = Key(3, 5);
    const QPointF inKey(3, 4);
    // Built by hand with the place inside the key and the matching global one, then sent straight
    // to the key, so the real pointer plays no part.
    QMouseEvent move(QEvent::MouseMove, inKey, key.mapToGlobal(inKey), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&key, &move);
    ASSERT_EQ(form.DecoyPositions().size(), 6u);
    // Each decoy lies within the panel's width of the pointer's place, wrapped by the remainder.
    const QFrame& panel = Part<QFrame>(form, "pnlWork");
    // A remainder can be negative but is always smaller in size than its divisor, which is why the
    // absolute value is compared.
    for (const QPoint& at : form.DecoyPositions())
        EXPECT_LT(std::abs(at.x()), panel.width()) << at.x();
}

TEST(KeyboardIniSettings, TheKeysLiveInTheKeyboardsSectionAndAMissingFileGivesTheDefaults)
{
    TempDir dir;
    TSVIniFile file(dir.File(QStringLiteral("settings.ini")));
    // The file is fetched through a function, so the second half of the test can let that function
    // fail.
    TIniKeyboardSettings settings([&file] { return &file; });
    settings.WriteInteger(QStringLiteral("PosLeft"), 120);
    settings.WriteBool(QStringLiteral("EmulateCursors"), true);
    EXPECT_EQ(file.ReadInteger(QStringLiteral("Virtual Keyboard"), QStringLiteral("PosLeft"), 0), 120);
    EXPECT_TRUE(settings.ReadBool(QStringLiteral("EmulateCursors"), false));
    // The function throws in place of returning a file. Reading must then give the default passed
    // in, here 7.
    TIniKeyboardSettings gone([]() -> TSVIniFile* { throw std::logic_error("no data module"); });
    EXPECT_EQ(gone.ReadInteger(QStringLiteral("PosLeft"), 7), 7);
    // Nothing to compare: the test fails if the exception gets out of the write.
    gone.WriteInteger(QStringLiteral("PosLeft"), 9);
}

} // namespace
} // namespace sv::test
