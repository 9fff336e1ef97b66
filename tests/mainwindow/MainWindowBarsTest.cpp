// The tool bars and the main menu of a database tab as the user meets them: images, captions, keys and checks.
#include "tests/mainwindow/NewDatabaseWindow.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowMenu.h"
#include "mainwindow/MenuBindings.h"
#include "services/datamodule/DmStorage.h"
#include "services/images/CommandIcons.h"
#include "services/images/SvgImages.h"
#include "services/options/ProgramOptions.h"
#include "tests/support/OpaquePixels.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "view/MainView.h"
#include "view/ViewFrame.h"
#include "view/details/DetailsPane.h"
#include "view/lists/ViewLists.h"

#include <QAction>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <vector>

namespace sv {
namespace {

using test::OpaquePixels;

// Takes the side from the icon list the program keeps for this option, so the tests state no pixel
// sizes of their own.
int CommandIconSide(int option)
{
    return CommandIconList(dmStorage().Images(), option, false)->Size();
}

// A picture of the size asked for with something drawn in it, told apart from the disabled twin.
void ExpectPicture(const QIcon& icon, int side, const char* name)
{
    ASSERT_FALSE(icon.isNull()) << name;
    const QImage normal = icon.pixmap(QSize(side, side), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(side, side), QIcon::Disabled).toImage();
    EXPECT_EQ(normal.size(), QSize(side, side)) << name;
    // More than a twentieth of the area has to be drawn: with a side of 16 that is 256 / 20 = 12,
    // so at least 13 pixels. An empty picture of the right size fails here.
    EXPECT_GT(OpaquePixels(normal), side * side / 20) << name;
    EXPECT_GT(OpaquePixels(disabled), side * side / 20) << name;
    EXPECT_NE(normal, disabled) << name << " has no disabled colouring";
}

// A size command together with the MinibarIconSize it has to set.
struct MinibarCase
{
    const char* Command;
    int Option;
};

class DetailsToolbar : public NewDatabaseWindow, public ::testing::WithParamInterface<MinibarCase>
{};

TEST_P(DetailsToolbar, EachButtonShowsItsCommandsImageOfTheChosenSizeWithTheCaptionAsTip)
{
    TMainView& view = OpenHomeDatabase();
    // Starts from a size other than the one wanted (2 for option 1, otherwise 1), so a command
    // that does nothing can't pass the check below.
    ProgramOptions.MinibarIconSize = GetParam().Option == 1 ? 2 : 1;
    m_window->Parts().Menu->Command(QString::fromLatin1(GetParam().Command))->trigger();
    ASSERT_EQ(ProgramOptions.MinibarIconSize, GetParam().Option);
    const int side = CommandIconSide(GetParam().Option);

    // Pictures of the buttons seen so far. A new one is compared with those before it, which makes
    // 0 + 1 + 2 + 3 + 4 = 10 pairs for the five buttons.
    std::vector<QImage> pictures;
    for (const char* name : {"tbSmall1", "tbSmall2", "tbSmall3", "tbSmall6", "tbSmall7"}) {
        QToolButton* button = view.DetailsPane().tbSmallButton(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_NE(button->defaultAction(), nullptr) << name << " runs no command";
        // Asks whether the button would show if the view did, which can be answered even while the
        // window is not on screen.
        EXPECT_TRUE(button->isVisibleTo(&view)) << name;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        EXPECT_EQ(button->iconSize(), QSize(side, side)) << name;
        EXPECT_LT(button->width(), side + 12) << name;
        EXPECT_EQ(button->toolTip(), button->defaultAction()->text()) << name;
        ExpectPicture(button->icon(), side, name);
        const QImage picture = button->icon().pixmap(QSize(side, side)).toImage();
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << name << " looks like another button";
        pictures.push_back(picture);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DetailsToolbar,
                         ::testing::Values(MinibarCase{"acSmallMinibarIcons", 0},
                                           MinibarCase{"acMediumMinibarIcons", 1},
                                           MinibarCase{"acLargeMinibarIcons", 2}));

class MainToolbarAndMenu : public NewDatabaseWindow
{};

TEST_F(MainToolbarAndMenu, TheMainButtonsShowImageAndCaptionAtTheChosenSize)
{
    TMainView& view = OpenHomeDatabase();
    m_window->Parts().Menu->Command(QStringLiteral("acLargeIcons"))->trigger();
    const int side = CommandIconSide(2);
    for (int i = 1; i <= 9; ++i) {
        const QByteArray name = "tbMain" + QByteArray::number(i);
        QToolButton* button = view.Frame().MainToolButton(name.constData());
        ASSERT_NE(button->defaultAction(), nullptr) << name.constData();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << name.constData();
        EXPECT_FALSE(button->text().isEmpty()) << name.constData();
        EXPECT_EQ(button->iconSize(), QSize(side, side)) << name.constData();
        ExpectPicture(button->icon(), side, name.constData());
    }
    // Without captions the images stay.
    m_window->Parts().Menu->Command(QStringLiteral("acShowCaptions"))->trigger();
    // The loop has just seen captions beside the images, so this trigger had to switch them off;
    // the first button answers for the row.
    EXPECT_EQ(view.Frame().MainToolButton("tbMain1")->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST_F(MainToolbarAndMenu, TheItemsShowTheirCommandsKeysAndImages)
{
    OpenHomeDatabase();
    const std::pair<const char*, QKeySequence> items[] = {
        {"miSave", QKeySequence(Qt::CTRL | Qt::Key_S)}, {"miLock", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
        {"miCopyUsername", QKeySequence(Qt::Key_F3)},   {"miCopyPassword", QKeySequence(Qt::Key_F2)},
        {"miOpenURL", QKeySequence(Qt::Key_F5)},        {"miSearchEntry", QKeySequence(Qt::CTRL | Qt::Key_F)},
    };
    for (const auto& [name, key] : items) {
        const QAction* item = m_window->Parts().Menu->MenuItem(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        // The key is the part of the caption after the tab: "Save\tCtrl+S" yields "Ctrl+S". The
        // native text follows the platform's way of writing keys.
        EXPECT_EQ(item->text().section(u'\t', 1), key.toString(QKeySequence::NativeText)) << name;
        // The item shows the key only as text. In Qt two enabled actions that share a shortcut in
        // one window make it ambiguous, and then neither of them is triggered.
        EXPECT_TRUE(item->shortcut().isEmpty()) << name << " would be a second owner of the key";
        ExpectPicture(item->icon(), CommandIconSide(0), name);
    }
    EXPECT_EQ(m_window->Parts().Menu->MenuItem(QStringLiteral("miSave"))->text(), QStringLiteral("Save\tCtrl+S"));

    // On the Home tab the items are the menu's own again.
    m_window->PageControl1()->setCurrentIndex(0);
    const QAction* save = m_window->Parts().Menu->MenuItem(QStringLiteral("miSave"));
    // The caption has lost its tab and key, the image is gone and the item is disabled: nothing of
    // the view's command is left on it.
    EXPECT_EQ(save->text(), QStringLiteral("Save"));
    EXPECT_TRUE(save->icon().isNull());
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(MainToolbarAndMenu, CtrlSSavesOnceAndSaveFromTheMenuOnceMore)
{
    TMainView& view = OpenHomeDatabase();
    m_window->show();
    m_window->activateWindow();
    // Qt handles shortcuts in the active window, so the key press below could be lost without this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QAction* save = view.ViewAction("acSaveList");
    // Spies on the view's own command, so the key and the menu item are counted in one place.
    QSignalSpy saves(save, &QAction::triggered);
    // Marks the view as modified and runs the event loop until the save command is enabled; false
    // if it is still disabled when the wait times out. A disabled command would ignore the key as
    // well as the menu.
    const auto change = [&view, save] {
        view.MarkModified(true);
        return QTest::qWaitFor([save] { return save->isEnabled(); });
    };

    ASSERT_TRUE(change());
    // The key is sent to the list, not to the window, so it has to get from a child widget to the
    // command, and exactly once.
    QTest::keyClick(view.Lists().EntriesList(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), 1);
    EXPECT_FALSE(view.Modified());

    ASSERT_TRUE(change());
    m_window->Parts().Menu->MenuItem(QStringLiteral("miSave"))->trigger();
    EXPECT_EQ(saves.count(), 2);
    EXPECT_FALSE(view.Modified());
}

// The items of both sub-menus carry the view's marks and follow them.
TEST_F(MainToolbarAndMenu, SortByAndGroupByShowTheViewsChoice)
{
    TMainView& view = OpenHomeDatabase();
    // Walks the menu layout, picks the bindings by the prefix of the item's name and compares the
    // item with the view's command it is bound to.
    const auto expectMarks = [this, &view](const char* when) {
        for (const TMenuGroup& group : MainMenuLayout())
            for (const TMenuBinding& binding : group.Items)
                if (binding.MenuItem.startsWith(QLatin1String("miBy")) ||
                    binding.MenuItem.startsWith(QLatin1String("miSort")) ||
                    binding.MenuItem.startsWith(QLatin1String("miGroup"))) {
                    const QAction* item = m_window->Parts().Menu->MenuItem(binding.MenuItem);
                    const QAction* command = view.ViewAction(binding.ViewAction.toLatin1().constData());
                    EXPECT_TRUE(item->isCheckable()) << binding.MenuItem.toStdString() << when;
                    EXPECT_EQ(item->isChecked(), command->isChecked()) << binding.MenuItem.toStdString() << when;
                }
    };
    expectMarks(" at first");
    // Grouping by type is on and sorting by URL off at the start, so the triggers below really
    // change something.
    EXPECT_TRUE(m_window->Parts().Menu->MenuItem(QStringLiteral("miGroupType"))->isChecked());
    EXPECT_FALSE(m_window->Parts().Menu->MenuItem(QStringLiteral("miByURL"))->isChecked());

    m_window->Parts().Menu->MenuItem(QStringLiteral("miByURL"))->trigger();
    m_window->Parts().Menu->MenuItem(QStringLiteral("miSortDesc"))->trigger();
    m_window->Parts().Menu->MenuItem(QStringLiteral("miGroupNone"))->trigger();
    expectMarks(" after the choice");
    // expectMarks would also pass if item and command both stayed as they were, so the chosen
    // items are checked by name.
    for (const char* on : {"miByURL", "miSortDesc", "miGroupNone"})
        EXPECT_TRUE(m_window->Parts().Menu->MenuItem(QString::fromLatin1(on))->isChecked()) << on;
    EXPECT_FALSE(m_window->Parts().Menu->MenuItem(QStringLiteral("miGroupType"))->isChecked());
}

} // namespace
} // namespace sv
