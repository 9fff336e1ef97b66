/*
 * Checks that a window's placement survives a round trip through an ini file, and covers a few
 * window helpers: the width of a combo's list, bringing back a lost window, the height of wrapped
 * text and finding the action a hot key stands for. The placement tests write the keys through the
 * save function or by hand, restore a widget and read its geometry. The fixture is built anew for
 * each test, so keys written by one do not reach the next.
 */
#include "ui/widgets/FormPlacement.h"
#include "ui/widgets/WindowChores.h"

#include "services/options/IniFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace sv {
namespace {

class FormPlacement : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    // Must stay above settings: members are built in this order, and the path of the settings file
    // comes from the folder.
    test::TempDir folder;
    TSVIniFile settings{folder.File("sentrova.cfg")};
};

TEST_F(FormPlacement, RightAndBottomHoldWidthAndHeight)
{
    QWidget form;
    form.setGeometry(30, 40, 300, 200);
    SaveFormPlacement(form, "Search", settings);
    // The fallback of -1 differs from each expected value, so a key that was not written fails the
    // check.
    EXPECT_EQ(settings.ReadInteger("Search", "ShowCmd", -1), 0);
    EXPECT_EQ(settings.ReadInteger("Search", "PosLeft", -1), 30);
    EXPECT_EQ(settings.ReadInteger("Search", "PosTop", -1), 40);
    // A size and not an edge: a form at 30,40 stores 300 and 200 here, not 330 and 240.
    EXPECT_EQ(settings.ReadInteger("Search", "PosRight", -1), 300);
    EXPECT_EQ(settings.ReadInteger("Search", "PosBottom", -1), 200);

    QWidget restored;
    restored.setGeometry(0, 0, 10, 10);
    RestoreFormPlacement(restored, "Search", settings);
    EXPECT_EQ(restored.geometry(), QRect(30, 40, 300, 200));
}

TEST_F(FormPlacement, RestoringOffEveryScreenClampsAndMinimisedBecomesNormal)
{
    settings.WriteInteger("Main", "ShowCmd", 1);
    settings.WriteInteger("Main", "PosLeft", 5000);
    settings.WriteInteger("Main", "PosTop", -3000);
    settings.WriteInteger("Main", "PosRight", 300);
    settings.WriteInteger("Main", "PosBottom", 200);
    QWidget form;
    RestoreFormPlacement(form, "Main", settings);

    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(work.contains(form.geometry())) << form.geometry().x() << "," << form.geometry().y();
    // Clamping moves the form into the work area but does not shrink it.
    EXPECT_EQ(form.size(), QSize(300, 200));
    EXPECT_FALSE(form.windowState() & Qt::WindowMinimized);
}

TEST_F(FormPlacement, MissingKeysKeepTheCurrentPlacement)
{
    QWidget form;
    form.setGeometry(20, 30, 200, 100);
    RestoreFormPlacement(form, "Nothing", settings);
    EXPECT_EQ(form.geometry(), QRect(20, 30, 200, 100));
}

TEST_F(FormPlacement, ComboListIsAQuarterWiderThanTheBox)
{
    QComboBox box;
    box.addItems({"a", "bb"});
    box.resize(100, box.height());
    SetComboDropDownWidth(box);
    // Short items leave the box's own width in charge: 100 plus a quarter is 125. The 200 wide
    // letters added below need more, and then the content decides.
    EXPECT_EQ(box.view()->minimumWidth(), 125);

    box.addItem(QString(200, QLatin1Char('W')));
    SetComboDropDownWidth(box);
    EXPECT_GT(box.view()->minimumWidth(), 125);
}

TEST_F(FormPlacement, WindowsOffEveryScreenMoveTo50And50)
{
    QWidget window;
    window.setGeometry(-5000, -5000, 120, 80);
    EnsureWindowVisible(window);
    EXPECT_EQ(window.pos(), QPoint(50, 50));
    EXPECT_EQ(window.size(), QSize(120, 80));

    window.move(200, 100);
    EnsureWindowVisible(window);
    EXPECT_EQ(window.pos(), QPoint(200, 100));
}

TEST_F(FormPlacement, TextHeightGrowsWithEveryWrappedWord)
{
    const QFontMetrics metrics(QGuiApplication::font());
    EXPECT_EQ(MeasureTextHeight("word", metrics), metrics.height());
    EXPECT_GE(MeasureTextHeight("three short words", metrics), 3 * metrics.height());
}

TEST_F(FormPlacement, AHotKeyFindsTheWindowsOneCommandOfItsKeyAsQtsShortcutsWould)
{
    // The packed form of the key: the letter, 0x4F, under two modifier flags, together 0xC04F. The
    // ctrlAltO sequence below is the same key in Qt's form.
    constexpr std::uint16_t kCtrlAltO = 0x4000 | 0x8000 | 'O';
    QWidget window;
    auto* shown = new QLineEdit(&window);
    auto* hidden = new QLineEdit(&window);
    window.show();
    // Showing a window also shows its children, so this one is hidden after that call.
    hidden->hide();
    // The action is a child of the owner, which frees it, and is also added to the owner's action
    // list, as parentage alone would not put it there.
    const auto command = [&](QWidget& owner, QKeySequence key) {
        auto* action = new QAction(&owner);
        action->setShortcut(key);
        owner.addAction(action);
        return action;
    };
    const QKeySequence ctrlAltO(Qt::CTRL | Qt::ALT | Qt::Key_O);
    QAction* open = command(window, ctrlAltO);
    EXPECT_EQ(WindowCommandOfShortcut(window, kCtrlAltO), open);
    // With one of the two modifiers missing the key is a different one, and 0 finds nothing.
    EXPECT_EQ(WindowCommandOfShortcut(window, 0x4000 | 'O'), nullptr);
    EXPECT_EQ(WindowCommandOfShortcut(window, 0), nullptr);

    // Off, out of sight, on a hidden widget, or only for a widget without the focus: not a command of the key.
    open->setEnabled(false);
    EXPECT_EQ(WindowCommandOfShortcut(window, kCtrlAltO), nullptr);
    open->setEnabled(true);
    open->setVisible(false);
    EXPECT_EQ(WindowCommandOfShortcut(window, kCtrlAltO), nullptr);
    // Deleting the action also takes it off the window, so it cannot count in the checks that
    // follow.
    delete open;
    command(*hidden, ctrlAltO);
    // One modifier too many is no match either.
    command(window, QKeySequence(Qt::CTRL | Qt::ALT | Qt::META | Qt::Key_O));
    EXPECT_EQ(WindowCommandOfShortcut(window, kCtrlAltO), nullptr);
    QAction* local = command(*shown, ctrlAltO);
    local->setShortcutContext(Qt::WidgetShortcut);
    EXPECT_EQ(WindowCommandOfShortcut(window, kCtrlAltO), nullptr);
    // With the focus on its widget the local action counts. The ones on the hidden field and with
    // the extra modifier still exist, but do not make the key ambiguous.
    shown->setFocus();
    EXPECT_EQ(WindowCommandOfShortcut(window, kCtrlAltO), local);

    // Two commands on one key: neither.
    command(window, ctrlAltO);
    EXPECT_EQ(WindowCommandOfShortcut(window, kCtrlAltO), nullptr);
}

} // namespace
} // namespace sv
