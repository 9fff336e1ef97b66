/*
 * Checks menu items that stand in for actions: an item shows its action's caption and keys and
 * runs it, yet can be hidden on its own. The tests build a menu of such items, change the actions
 * behind them, run the hiding pass again and look at what is visible.
 */
#include "ui/widgets/MenuItems.h"

#include "tests/support/TestApplication.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace sv {
namespace {

class MenuItems : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    // Must stay above the actions: their initialisers run in this order and make them children of
    // this object, which frees them.
    QObject m_owner;
    QAction* m_copy = NewAction("acCopy", "Copy", QKeySequence(Qt::Key_F2));
    QAction* m_paste = NewAction("acPaste", "Paste");

    QAction* NewAction(const char* name, const char* caption, const QKeySequence& keys = {})
    {
        auto* action = new QAction(QString::fromLatin1(caption), &m_owner);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        return action;
    }
};

TEST_F(MenuItems, ADisabledActionsItemIsHiddenWhileTheActionStaysVisible)
{
    QMenu menu;
    TActionItem* copy = AddActionItem(menu, m_copy);
    TActionItem* paste = AddActionItem(menu, m_paste);
    m_paste->setEnabled(false);
    HideDisabledMenuItems(menu);
    EXPECT_TRUE(copy->isVisible());
    EXPECT_FALSE(paste->isVisible());
    EXPECT_TRUE(m_paste->isVisible()) << "the tool bars keep the action";

    // Hiding is not final: the next pass brings back an item whose action is enabled again.
    m_paste->setEnabled(true);
    m_copy->setVisible(false);
    HideDisabledMenuItems(menu);
    EXPECT_TRUE(paste->isVisible());
    EXPECT_FALSE(copy->isVisible());
}

TEST_F(MenuItems, ASubMenuWithNothingShownIsHidden)
{
    QMenu menu;
    QMenu* sub = menu.addMenu(QStringLiteral("More"));
    AddActionItem(*sub, m_paste);
    m_paste->setEnabled(false);
    HideDisabledMenuItems(menu);
    EXPECT_FALSE(sub->menuAction()->isVisible());
    m_paste->setEnabled(true);
    HideDisabledMenuItems(menu);
    EXPECT_TRUE(sub->menuAction()->isVisible());
}

TEST_F(MenuItems, AnItemRunsItsActionAndShowsItsKeysWithoutTakingThem)
{
    QMenu menu;
    TActionItem* copy = AddActionItem(menu, m_copy);
    EXPECT_EQ(copy->objectName(), QStringLiteral("pmiacCopy"));
    // The keys are only text after a tab. A real shortcut on the item as well as on the action
    // would make F2 ambiguous in Qt, and neither would run.
    EXPECT_EQ(copy->text(), QStringLiteral("Copy\tF2"));
    EXPECT_TRUE(copy->shortcut().isEmpty());
    int ran = 0;
    QObject::connect(m_copy, &QAction::triggered, &m_owner, [&ran] { ++ran; });
    copy->trigger();
    EXPECT_EQ(ran, 1);
    m_copy->setEnabled(false);
    copy->trigger();
    EXPECT_EQ(ran, 1) << "a disabled action does not run from a stale item";
}

TEST_F(MenuItems, AnItemWhoseActionIsGoneIsHidden)
{
    QMenu menu;
    TActionItem* paste = AddActionItem(menu, m_paste);
    // A deleted child leaves its parent's list, so m_owner does not free it a second time.
    delete m_paste;
    HideDisabledMenuItems(menu);
    EXPECT_FALSE(paste->isVisible());
    EXPECT_EQ(AddActionItem(menu, nullptr), nullptr);
}

} // namespace
} // namespace sv
