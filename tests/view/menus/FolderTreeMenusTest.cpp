// The folder tree's pop-up menus and the keys of the two trees.
#include "tests/view/menus/MenuFixture.h"
#include "view/commands/FolderCommands.h"
#include "view/commands/ViewCommands.h"

#include "services/globals/WindowMessages.h"
#include "services/options/ProgramOptions.h"
#include "ui/widgets/MenuItems.h"
#include "view/lists/ViewFolderTreeModel.h"
#include "view/lists/ViewLists.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <algorithm>

namespace sv {
namespace {

using test::ViewMenusFixture;

// Every test starts with the folder Bank, holding the sub-folder Savings, and the entries Mail and
// Shop added after it in that order. The command lookups go by the object name of the command, so
// they work whatever caption the menu item carries.
class FolderTreeMenus : public ViewMenusFixture
{
protected:
    void SetUp() override
    {
        OpenWithCommands();
        m_bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
        // Gives Bank a child, without which its tree node would have nothing to expand or
        // collapse.
        AddItem(m_bank->SubItems(), QStringLiteral("Savings"), true);
        m_mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
        m_mail->SetPass(QStringLiteral("secret"));
        AddItem(Database().Passwords(), QStringLiteral("Shop"));
    }

    // The item of the menu (or of its sub-menus) that runs the command.
    static const QAction* ItemFor(const QMenu& menu, const char* command)
    {
        // Searches depth first and returns the first match, or null. Separators and items that are
        // no TActionItem fail the cast and are passed over, but their sub-menus are still
        // searched.
        for (const QAction* item : menu.actions()) {
            if (const auto* actionItem = dynamic_cast<const TActionItem*>(item);
                actionItem && actionItem->Action() && actionItem->Action()->objectName() == QLatin1String(command))
                return item;
            if (item->menu() != nullptr)
                if (const QAction* inner = ItemFor(*item->menu(), command))
                    return inner;
        }
        return nullptr;
    }
    // False both for a hidden item and for one the menu does not have.
    static bool ShownIn(const QMenu& menu, const char* command)
    {
        const QAction* item = ItemFor(menu, command);
        return item != nullptr && item->isVisible();
    }

    TFolderTreeNode* NodeOf(TViewMode mode) const { return m_view->Lists().FindNodeByViewMode(mode); }

    // A widget holds the keyboard focus only in an active window, so the key tests call this
    // before setFocus. A failed assertion here leaves this helper but not the calling test.
    void ShowActive()
    {
        m_tab->show();
        m_tab->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_tab));
    }

    TInfo2Item* m_bank = nullptr;
    TInfo2Item* m_mail = nullptr;
};

struct TNodeMenuCase
{
    const char* Node;
    const char* Menu; // none: no menu
};

class NodeMenus : public FolderTreeMenus, public ::testing::WithParamInterface<TNodeMenuCase>
{};

// The node is looked up by its name in the test case, then the context menu is requested for it
// directly, without a mouse event. A null menu is the expected answer for the types and templates
// nodes.
TEST_P(NodeMenus, ARightClickOpensTheMenuThatFitsTheNode)
{
    // The bin and the favourites get an item each, so those nodes have content when their menus
    // are asked for.
    AddItem(Database().TrashCan(), QStringLiteral("Old"));
    Database().Favorites.append(m_mail->FingerPrint);
    SelectFolder(&Database().Passwords());
    const QString node = QString::fromLatin1(GetParam().Node);
    // Any name not listed falls through to the templates node, so a new case needs its own branch
    // here.
    TFolderTreeNode* target = node == "database"    ? m_view->Lists().FindFolderNode(&Database().Passwords())
                              : node == "folder"    ? m_view->Lists().FindFolderNode(&m_bank->SubItems())
                              : node == "bin"       ? NodeOf(vmTrash)
                              : node == "favorites" ? NodeOf(vmFavorites)
                              : node == "types"     ? NodeOf(vmTypes)
                                                    : NodeOf(vmTemplates);
    ASSERT_NE(target, nullptr);
    QMenu* menu = m_view->Menus().vtFoldersContextPopup(QPoint(10, 10), target);
    if (GetParam().Menu == nullptr) {
        EXPECT_EQ(menu, nullptr);
        return;
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QLatin1String(GetParam().Menu));
    EXPECT_TRUE(menu->isVisible());
    // The pop-up is still open when the call returns, so the test closes it itself.
    menu->hide();
}

// The node name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Nodes, NodeMenus,
                         ::testing::Values(TNodeMenuCase{"database", "pmGroups"}, TNodeMenuCase{"folder", "pmGroups"},
                                           TNodeMenuCase{"bin", "pmTrashGroupPopup"},
                                           TNodeMenuCase{"favorites", "pmFavorites"}, TNodeMenuCase{"types", nullptr},
                                           TNodeMenuCase{"templates", nullptr}),
                         [](const auto& info) { return std::string(info.param.Node); });

TEST_F(FolderTreeMenus, TheFolderMenuTicksTheTreeSortAndItsDirection)
{
    const std::int32_t saved = ProgramOptions.TreeSort;
    // ProgramOptions is shared by the whole program; the guard puts the old sort back however the
    // test ends.
    const auto restore = qScopeGuard([saved] { ProgramOptions.TreeSort = saved; });
    SelectFolder(&m_bank->SubItems());
    // Runs all six combinations. With sort 1 and descending true, for example, acSortGroupName and
    // acSortGroupDesc are ticked and the other three are not.
    for (const int sort : {0, 1, 2})
        for (const bool descending : {false, true}) {
            ProgramOptions.TreeSort = sort;
            m_view->ListContents().SetFolderSortDescending(descending);
            m_view->Menus().pmGroupsPopup();
            EXPECT_EQ(Command("acSortGroupNone")->isChecked(), sort == 0);
            EXPECT_EQ(Command("acSortGroupName")->isChecked(), sort == 1);
            EXPECT_EQ(Command("acSortGroupCategory")->isChecked(), sort == 2);
            EXPECT_EQ(Command("acSortGroupAsc")->isChecked(), !descending);
            EXPECT_EQ(Command("acSortGroupDesc")->isChecked(), descending);
        }
}

TEST_F(FolderTreeMenus, TheFolderMenuOffersExpandOrCollapseByTheNodeAndAFolderToTheFavouritesOnce)
{
    SelectFolder(&m_bank->SubItems());
    // The same menu object is brought up to date by each pmGroupsPopup call, so the checks below
    // describe the state after the latest call.
    QMenu& menu = m_view->Menus().GroupsPopup();
    m_view->Menus().pmGroupsPopup();
    EXPECT_TRUE(ShownIn(menu, "acExpandAll"));
    EXPECT_FALSE(ShownIn(menu, "acCollapseAll"));
    EXPECT_TRUE(ShownIn(menu, "acAddToFavorites"));
    EXPECT_TRUE(ShownIn(menu, "acRenameGroup"));

    // SelectFolder has made Bank the current node, so this expands the node the menu is about.
    m_view->Lists().FoldersTree()->expand(m_view->Lists().FoldersTree()->currentIndex());
    Database().Favorites.append(m_bank->FingerPrint);
    m_view->Menus().pmGroupsPopup();
    EXPECT_FALSE(ShownIn(menu, "acExpandAll"));
    EXPECT_TRUE(ShownIn(menu, "acCollapseAll"));
    EXPECT_FALSE(ShownIn(menu, "acAddToFavorites")) << "already a favourite";

    SelectFolder(&Database().Passwords());
    m_view->Menus().pmGroupsPopup();
    EXPECT_FALSE(ShownIn(menu, "acAddToFavorites")) << "the database node is no folder";
}

// The keys.

TEST_F(FolderTreeMenus, F2RenamesInTheFolderTreeAndCopiesThePasswordInTheList)
{
    SelectFolder(&Database().Passwords(), {m_mail});
    ShowActive();
    // The spy counts over the whole test: still 0 after F2 in the tree, then 1 after F2 in the
    // list.
    QSignalSpy copies(Command("acCopyPassToClip"), &QAction::triggered);

    SelectFolder(&m_bank->SubItems());
    m_view->Lists().FoldersTree()->setFocus();
    QTest::keyClick(m_view->Lists().FoldersTree(), Qt::Key_F2);
    EXPECT_TRUE(m_view->Lists().GroupIsEdited);
    EXPECT_EQ(copies.count(), 0);
    m_view->Lists().FoldersTree()->setFocus();
    // A name edit is open at this point, so Escape goes to the widget focused within the tree and
    // not to the tree itself.
    QTest::keyClick(m_view->Lists().FoldersTree()->focusWidget(), Qt::Key_Escape);

    SelectFolder(&Database().Passwords(), {m_mail});
    m_view->Lists().EntriesList()->setFocus();
    QTest::keyClick(m_view->Lists().EntriesList(), Qt::Key_F2);
    EXPECT_EQ(copies.count(), 1);
}

TEST_F(FolderTreeMenus, InsertAddsAFolderInTheTreeAndAnEntryInTheList)
{
    SelectFolder(&Database().Passwords());
    ShowActive();
    // The old count is also the index where an appended folder must appear: with 3 items before,
    // the new one is at index 3.
    const qsizetype before = Database().Passwords().Count();
    m_view->Lists().FoldersTree()->setFocus();
    QTest::keyClick(m_view->Lists().FoldersTree(), Qt::Key_Insert);
    EXPECT_EQ(Database().Passwords().Count(), before + 1);
    EXPECT_TRUE(Database().Passwords()[before]->IsGroup);

    SelectFolder(&Database().Passwords());
    // The dialogs answer no, so what counts is which dialog was asked for, not whether an entry is
    // added.
    m_dialogs->Answer = false;
    m_view->Lists().EntriesList()->setFocus();
    QTest::keyClick(m_view->Lists().EntriesList(), Qt::Key_Insert);
    ASSERT_FALSE(m_dialogs->Calls.isEmpty());
    EXPECT_TRUE(m_dialogs->Calls.back().startsWith(QStringLiteral("New:")));
}

TEST_F(FolderTreeMenus, EnterOnOneRowActsAsADoubleClickAndOnTwoDoesNothing)
{
    SelectFolder(&Database().Passwords(), {m_mail});
    // Collecting and clearing the messages caused by the selection leaves only those of the Enter
    // key to be counted.
    Posted();
    m_messages.Messages.clear();
    // The handler is called directly, so this test needs neither an active window nor the focus.
    EXPECT_TRUE(m_view->Lists().vtEntriesKeyDown(Qt::Key_Return));
    const std::vector<int> once = Posted();
    EXPECT_EQ(std::count(once.begin(), once.end(), WM_ITEM_ACTIVATE), 1);

    // Index 2 is Shop, the third item the fixture adds, so two rows are selected.
    SelectFolder(&Database().Passwords(), {m_mail, Database().Passwords()[2]});
    m_messages.Messages.clear();
    m_view->Lists().vtEntriesKeyDown(Qt::Key_Return);
    const std::vector<int> posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), WM_ITEM_ACTIVATE), 0);
}

TEST_F(FolderTreeMenus, DeleteInTheFolderTreeWhileANameIsEditedDeletesNothing)
{
    SelectFolder(&m_bank->SubItems());
    m_view->Commands().Folders().acRenameGroupExecute();
    ASSERT_TRUE(m_view->Lists().GroupIsEdited);
    const qsizetype before = Database().Passwords().Count();
    // The key is reported as handled although nothing is deleted. The count, the bin and the
    // message boxes are checked in turn, which rules out a deletion, a move to the bin and a
    // question to the user.
    EXPECT_TRUE(m_view->Lists().vtFoldersKeyDown(Qt::Key_Delete));
    EXPECT_EQ(Database().Passwords().Count(), before);
    EXPECT_TRUE(Database().TrashCan().IsEmpty());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
} // namespace sv
