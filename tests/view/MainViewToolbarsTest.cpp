/*
 * Checks that the main view's toolbars, side panes and search box follow the program options and
 * the splitter. Tests open a view on a local file through Opened, and those that depend on options
 * write them into the global ProgramOptions and then call RefreshToolbars on the frame. The
 * widgets are read only after that call, because writing an option does not by itself count as
 * applying it here.
 */
#include "view/MainView.h"
#include "view/ViewFrame.h"
#include "view/lists/ViewQuickSearch.h"

#include "tests/view/ViewFixture.h"

#include "services/images/SvgImages.h"
#include "services/options/ProgramOptions.h"
#include "view/ViewActions.h"
#include "view/details/DetailsPane.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sv {
namespace {

class MainViewToolbars : public test::ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_images.InitImageLists(1.0F);
        // The width leaves room to move 150 pixels from one pane to another in the search box
        // test.
        m_tab->resize(1200, 700);
    }

    TMainView& Opened()
    {
        TMainView& view = OpenView(LocalFile(QStringLiteral("Bars.vltd")));
        view.SetSharedImages(&m_images);
        CreateDatabaseActions(view);
        return view;
    }

    // The view is handed the address of this object, so it has to stay in place while the view
    // uses it.
    TSharedImages m_images;
};

TEST_F(MainViewToolbars, BarsAndPanesFollowTheOptionsAndKeepTheirMinimumWidths)
{
    TMainView& view = Opened();
    m_tab->show();
    ProgramOptions.ToolbarMainVisible = false;
    ProgramOptions.ToolbarSmallVisible = false;
    ProgramOptions.Details = false;
    ProgramOptions.Groups = true;
    view.Frame().RefreshToolbars();
    // isVisibleTo asks whether the widget would show along with the tab, so a bar hidden by its
    // own setting is told apart from one whose window is not on screen.
    EXPECT_FALSE(view.Frame().MainToolbarPanel()->isVisibleTo(m_tab));
    EXPECT_FALSE(view.DetailsPane().tbSmall()->isVisibleTo(m_tab));
    EXPECT_FALSE(view.DetailsPane().Panel()->isVisibleTo(m_tab));
    EXPECT_TRUE(view.Frame().NavigationPanel()->isVisibleTo(m_tab));

    // All four options are now the reverse of the first half, so a bar stuck in either state fails
    // one of the halves.
    ProgramOptions.ToolbarMainVisible = ProgramOptions.ToolbarSmallVisible = ProgramOptions.Details = true;
    ProgramOptions.Groups = false;
    view.Frame().RefreshToolbars();
    EXPECT_TRUE(view.Frame().MainToolbarPanel()->isVisibleTo(m_tab));
    EXPECT_TRUE(view.DetailsPane().tbSmall()->isVisibleTo(m_tab));
    EXPECT_TRUE(view.DetailsPane().Panel()->isVisibleTo(m_tab));
    EXPECT_FALSE(view.Frame().NavigationPanel()->isVisibleTo(m_tab));
    EXPECT_EQ(view.DetailsPane().Panel()->minimumWidth(), 200);
    EXPECT_EQ(view.Frame().NavigationPanel()->minimumWidth(), 100);
}

TEST_F(MainViewToolbars, TheMainButtonsRunTheViewsCommandsWithAddThird)
{
    TMainView& view = Opened();
    view.Frame().RefreshToolbars();
    QToolButton* add = view.Frame().MainToolButton("tbMain3");
    ASSERT_NE(add, nullptr);
    ASSERT_NE(add->defaultAction(), nullptr);
    EXPECT_EQ(add->defaultAction()->objectName(), QStringLiteral("acAdd"));
    ASSERT_NE(add->menu(), nullptr);
    EXPECT_FALSE(add->menu()->actions().isEmpty());
    // With this mode a click on the button runs acAdd, and only the arrow beside it opens the
    // menu.
    EXPECT_EQ(add->popupMode(), QToolButton::MenuButtonPopup);
    QStringList order;
    // The first button's parent is the toolbar itself. The names are collected in the order of its
    // actions, and an action without a widget is skipped, so the count of 9 below is one of
    // widgets.
    for (QAction* action : view.Frame().MainToolButton("tbMain1")->parentWidget()->actions())
        if (auto* tool = qobject_cast<QToolBar*>(view.Frame().MainToolButton("tbMain1")->parentWidget()))
            if (QWidget* widget = tool->widgetForAction(action))
                order << widget->objectName();
    EXPECT_EQ(order.mid(0, 3), (QStringList{"tbMain1", "tbMain2", "tbMain3"}));
    EXPECT_EQ(order.size(), 9);
}

struct IconSizeCase
{
    int Option;
    int Expected;
};

class MinibarIconSizes : public MainViewToolbars, public ::testing::WithParamInterface<IconSizeCase>
{};

// The first refresh with option 0 sets a known size of 18. Option 2 then has to give 36, while 3
// and -1 match no size and have to leave the 18 in place.
TEST_P(MinibarIconSizes, PickTheDetailsBarsIconsAndLeaveThemForOtherValues)
{
    TMainView& view = Opened();
    ProgramOptions.MinibarIconSize = 0;
    view.Frame().RefreshToolbars();
    ProgramOptions.MinibarIconSize = GetParam().Option;
    view.Frame().RefreshToolbars();
    EXPECT_EQ(view.DetailsPane().tbSmall()->iconSize(), QSize(GetParam().Expected, GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(Toolbars, MinibarIconSizes,
                         ::testing::Values(IconSizeCase{0, 18}, IconSizeCase{1, 24}, IconSizeCase{2, 36},
                                           IconSizeCase{3, 18}, IconSizeCase{-1, 18}));

TEST_F(MainViewToolbars, TheSearchBoxSpansTheDetailsPane)
{
    TMainView& view = Opened();
    view.Frame().RefreshToolbars();
    m_tab->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_tab));
    QSplitter& splitter = *qobject_cast<QSplitter*>(view.DetailsPane().Panel()->parentWidget());
    // This is a lambda so that the width is measured again at each call, also after the splitter
    // has moved.
    const auto expected = [&] { return view.DetailsPane().Panel()->width() + splitter.handleWidth(); };
    EXPECT_NEAR(view.QuickSearch().SearchBox()->width(), expected(), 12);
    const QList<int> sizes = splitter.sizes();
    // What the middle pane loses the right one gains: 700 and 300 would become 550 and 450. The
    // sum stays the same, so the splitter has no reason to rescale the sizes.
    splitter.setSizes({sizes[0], sizes[1] - 150, sizes[2] + 150});
    EXPECT_NEAR(view.QuickSearch().SearchBox()->width(), expected(), 12);
    // The box must also pass 446 pixels, since a box and a pane that both stayed narrow would
    // still agree with each other.
    EXPECT_GT(view.QuickSearch().SearchBox()->width(), 346 + 100);
}

} // namespace
} // namespace sv
