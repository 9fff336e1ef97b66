/*
 * Checks where the auto-complete mode window sits and how it ends, when switching entries too
 * quickly raises a question, and what typing a single value sends. Input and time are replaced:
 * TypedInput turns input calls into text, and ViewAutoCompletion serves tick counts from m_now,
 * which the tests advance by hand. Such hooks are global, so each is put back when its test or
 * fixture ends. The offscreen platform is set before the application is ensured, because Qt reads
 * that variable when the application object is constructed.
 */
#include "view/autocomplete/AutoCompleteMode.h"
#include "view/autocomplete/AutoCompletion.h"

#include "core/crypto/StringCipher.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/items/AutoType.h"
#include "databases/items/MassAccessGuard.h"
#include "services/options/ProgramOptions.h"
#include "ui/base/TickCount.h"

#include "tests/support/ModalDialogs.h"
#include "tests/support/ModelItems.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TestApplication.h"
#include "tests/view/ViewFixture.h"
#include "view/lists/ViewLists.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace sv {
namespace {

// One corner number with the top left point expected for a 200 by 80 window.
struct PlaceCase
{
    int Corner;
    QPoint TopLeft;
};

class AutoCompleteModePlaces : public ::testing::TestWithParam<PlaceCase>
{};

TEST_P(AutoCompleteModePlaces, SitsFourPixelsInsideTheOptionsCorner)
{
    // A work area that does not start at 0, as on a second monitor or below a top panel.
    const QRect workArea(100, 50, 1000, 700);
    const QRect place = AutoCompleteModePlace(workArea, QSize(200, 80), GetParam().Corner);
    EXPECT_EQ(place.topLeft(), GetParam().TopLeft);
    EXPECT_EQ(place.size(), QSize(200, 80));
}

// The work area spans x 100 to 1100 and y 50 to 750. The right-hand x is 1100 - 200 - 4 = 896 and
// the lower y is 750 - 80 - 4 = 666. Corner 7 lies outside 0 to 3 and must give the same place as
// corner 2.
INSTANTIATE_TEST_SUITE_P(Corners, AutoCompleteModePlaces,
                         ::testing::Values(PlaceCase{0, {104, 666}}, PlaceCase{1, {896, 666}}, PlaceCase{2, {896, 54}},
                                           PlaceCase{3, {104, 54}}, PlaceCase{7, {896, 54}}));

class AutoCompleteModeWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
};

TEST_F(AutoCompleteModeWindowTest, EscAndCancelEndTheModeAndTheSuggestFormSaysWhatToClick)
{
    TfrmAutoCompleteMode* window = ShowAutoCompleteMode(QStringLiteral("Mail"), QIcon());
    EXPECT_EQ(AutoCompleteModeWindow(), window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sentrova Vault - auto-complete mode"));
    EXPECT_EQ(window->Label2()->text(), QStringLiteral("Mail"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Esc and the button each emit Cancelled once, hence the count of 2. The window survives both
    // signals, so the test deletes it itself, after which the accessor must report null.
    QSignalSpy cancelled(window, &TfrmAutoCompleteMode::Cancelled);
    QTest::keyClick(window, Qt::Key_Escape);
    window->btnCancel()->click();
    EXPECT_EQ(cancelled.count(), 2);
    delete window;
    EXPECT_TRUE(AutoCompleteModeWindow().isNull());

    TfrmAutoCompleteMode* suggest = ShowSuggestPasswordMode(QIcon());
    EXPECT_TRUE(suggest->FSuggestMode);
    EXPECT_EQ(suggest->windowTitle(), QStringLiteral("Sentrova Vault - suggest password mode"));
    EXPECT_EQ(suggest->btnCancel()->text(), QStringLiteral("Cancel \"suggest password\" mode"));
    EXPECT_EQ(suggest->Label2()->text(), QStringLiteral("Suggest password"));
    delete suggest;
}

// What the player sends, as text: characters, and pointer moves and clicks in brackets.
class TypedInput : public IAutoTypeInput
{
public:
    // A reference to the test's string, because the object itself is handed over to the installer.
    QString& Typed;
    explicit TypedInput(QString& typed) : Typed(typed) {}
    QString Unavailable() override { return {}; }
    void TypeCharacter(char32_t character, bool, const std::function<void()>&) override
    {
        Typed += QString::fromUcs4(&character, 1);
    }
    void KeyEvent(x11::TX11KeySym, bool) override {}
    bool CapsLockOn() override { return false; }
    void SetCapsLock(bool) override {}
    // Only the press is recorded, so a press and release pair reads as one "[click]".
    void PrimaryButtonEvent(bool down) override
    {
        if (down)
            Typed += QStringLiteral("[click]");
    }
    QPoint CursorPos() override { return {}; }
    void MoveCursor(const QPoint& point) override { Typed += QStringLiteral("[%1,%2]").arg(point.x()).arg(point.y()); }
};

// The view's command with a clock of the test's; the wait for the click is cancelled each time.
class ViewAutoCompletion : public test::ViewFixture
{
protected:
    ViewAutoCompletion()
    {
        // The source captures this and reads m_now on each call, so the destructor has to remove
        // it before the fixture is gone.
        SetTickCountSource([this] { return m_now; });
        auto database = std::make_unique<TPassFile>();
        m_a = test::AddEntry(database->Passwords(), QStringLiteral("A"));
        m_b = test::AddEntry(database->Passwords(), QStringLiteral("B"));
        OpenView(LocalFile(QStringLiteral("complete.vlte")), std::move(database));
        // Far from the last use, whatever a test before left.
        SetLastUsedItem(nullptr);
        m_now += 100000;
    }
    ~ViewAutoCompletion() override
    {
        TAutoCompletion::Cancel();
        QCoreApplication::processEvents();
        SetTickCountSource(nullptr);
    }

    // Runs the command for the entry; true when it went on to wait for the click.
    bool AutoComplete(TInfo2Item* entry)
    {
        m_view->Lists().SelectItem(entry);
        AutoCompleteActiveEntry(*m_view);
        // Read before Cancel(), which would end the wait and make every run look refused.
        const bool waiting = TAutoCompletion::Running();
        TAutoCompletion::Cancel();
        return waiting;
    }

    std::uint32_t m_now = 500000;
    TInfo2Item* m_a = nullptr;
    TInfo2Item* m_b = nullptr;
};

TEST_F(ViewAutoCompletion, AnotherEntryWithinFourSecondsAsksForPermission)
{
    // The clock stands still for both runs of A, yet no question comes. B follows 3000 ticks later
    // and is asked about. After 4001 more ticks B runs unasked, whether the limit is counted from
    // A or from the declined attempt.
    test::TModalDialogCounter questions;
    EXPECT_TRUE(AutoComplete(m_a));
    EXPECT_TRUE(AutoComplete(m_a)) << "the same entry again at once";
    EXPECT_EQ(questions.Opened(), 0);
    m_now += 3000;
    EXPECT_FALSE(AutoComplete(m_b)) << "the question was declined";
    EXPECT_EQ(questions.Opened(), 1);
    m_now += 4001;
    EXPECT_TRUE(AutoComplete(m_b));
    EXPECT_EQ(questions.Opened(), 1);
}

TEST_F(ViewAutoCompletion, AnInsertDataItemTypesItsValueAtTheDropPoint)
{
    QString typed;
    test::TScopedInstall<IAutoTypeInput> input(SetAutoTypeInput, std::make_unique<TypedInput>(typed));
    SetAutoTypePause([](int, bool) {});
    QAction item;
    // The hint carries the value in protected form; the typed text must nevertheless be the plain
    // 4711.
    item.setStatusTip(ProtectString(QStringLiteral("4711")));
    DropTarget().Point = QPoint(30, 40);
    InsertDataClick(*m_view, item);
    // The first call has no selected entry and must send nothing, not even a pointer move. After
    // SelectItem the same call moves to the drop point, clicks twice and then types.
    EXPECT_TRUE(typed.isEmpty()) << "no focused entry";
    m_view->Lists().SelectItem(m_a);
    InsertDataClick(*m_view, item);
    SetAutoTypePause(nullptr);
    EXPECT_EQ(typed, QStringLiteral("[30,40][click][click]4711"));
}

} // namespace
} // namespace sv
