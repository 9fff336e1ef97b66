/*
 * Tests of dragging entries and folders inside a main view, from the start of a drag through the
 * drag-over answer to the drop and its end. A test fills the database through the fixture, starts
 * a drag that yields MIME data, and hands that data to the folder tree or entry list handlers of
 * the same TViewDragDrop. The drag-over answer is a Qt drop action, where IgnoreAction means
 * refusal. Several tests drop even after a refusal, because the drop handler must hold to the same
 * rules by itself. The outcome is read from the collections, the view's modified flag and the
 * questions the user was asked.
 */
#include "tests/view/ViewChangesFixture.h"

#include "view/ViewDragDrop.h"

#include "core/model/AccessRights.h"

#include "ui/base/LongWorkFlags.h"
#include "ui/base/ProgressWindow.h"
#include "view/commands/OrderCommands.h"
#include "view/commands/ViewCommands.h"
#include "view/lists/ViewLists.h"

#include <QMimeData>
#include <QProgressBar>

namespace sv {
namespace {

using test::ViewChanges;

// The view keeps the state of a running drag, so the MIME data from DragRows or DragFolder has to
// stay alive and be passed back to the handlers of that same view.
class DragDrop : public ViewChanges
{
protected:
    TMainView& OpenPlain()
    {
        TMainView& view = Open();
        // The group mode and sort column are fixed before rows are added, because the tests
        // compare exact orders. Column 3 is the one under which a drop inside the folder may
        // reorder rows; with column 0 the same drop is refused.
        view.ListContents().SetGroupMode(0); // rows in the order of their collection
        view.ListContents().SortColumns()[vmNormal] = 3;
        return view;
    }

    TViewDragDrop& Drag() const { return m_view->DragDrop(); }

    // Starts a drag of the selected rows, as the list does when the mouse moves with them.
    std::unique_ptr<QMimeData> DragRows(TInfo2Items* folder, const std::vector<TInfo2Item*>& rows)
    {
        // The drag takes its items from the list's selection, so the folder must be shown and its
        // rows selected before the drag starts. The caller owns the returned data, and calling
        // this again replaces the earlier selection.
        SelectFolder(folder, rows);
        return Drag().vtEntriesStartDrag();
    }

    std::unique_ptr<QMimeData> DragFolder(TInfo2Item* folder)
    {
        // The tree is rebuilt first so that a folder just added to the database has a node. Nodes
        // are looked up by the collection they show, hence the folder's SubItems and not the
        // folder item itself.
        m_view->BuildTree();
        return Drag().vtFoldersStartDrag(m_view->Lists().FindFolderNode(&folder->SubItems()));
    }

    TFolderTreeNode* NodeOf(TInfo2Items* items) const { return m_view->Lists().FindFolderNode(items); }

    QModelIndex RowOf(const TInfo2Item* item) const
    {
        const TEntryListModel::TRow* row = m_view->Lists().EntryListModel().FindEntry(item);
        // An entry the list doesn't show gives an invalid index, which the list handlers treat as
        // a drop on no row. Check that the entry is listed before relying on the result.
        return row != nullptr ? m_view->Lists().EntryListModel().IndexOf(row) : QModelIndex();
    }
};

// Bank already holds "Mail" and "Mail (3)". The dropped "Mail" finds its title taken and gets the
// first free number, 2. The dropped "mail" then clashes as well, since case is ignored; 2 and 3
// are both in use by now, so it becomes "mail (4)" and keeps its own lower case.
TEST_F(DragDrop, EntriesDroppedOnAFolderTakeTheFirstFreeNumbersAndTheFolderIsShown)
{
    TMainView& view = OpenPlain();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    AddItem(bank->SubItems(), QStringLiteral("Mail"));
    AddItem(bank->SubItems(), QStringLiteral("Mail (3)"));
    TInfo2Item* first = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    TInfo2Item* second = AddItem(Database().Passwords(), QStringLiteral("mail"));
    const auto data = DragRows(&Database().Passwords(), {first, second});
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Drag().vtFoldersDragOver(*data, NodeOf(&bank->SubItems())), Qt::MoveAction);
    Drag().vtFoldersDragDrop(*data, NodeOf(&bank->SubItems()));
    Drag().vtEntriesEndDrag();

    EXPECT_EQ(Titles(bank->SubItems()), (QStringList{"Mail", "Mail (3)", "Mail (2)", "mail (4)"}));
    EXPECT_EQ(Titles(Database().Passwords()), QStringList{"Bank"});
    EXPECT_TRUE(view.Modified());
    // The view follows the entries, so the target folder is the active collection after the drop.
    EXPECT_EQ(view.Lists().ActiveCollection(), &bank->SubItems());
    // After the drop and the end of the drag no item pointers may stay behind, nor a progress
    // window from the move.
    EXPECT_TRUE(Drag().DraggedItems().empty());
    EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(DragDrop, MovesIntoTheirOwnFolderOrIntoThemselvesAreRefused)
{
    TMainView& view = OpenPlain();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    TInfo2Item* inner = AddItem(bank->SubItems(), QStringLiteral("Inner"), true);
    TInfo2Item* mail = AddItem(bank->SubItems(), QStringLiteral("Mail"));

    auto data = DragRows(&bank->SubItems(), {mail});
    // Mail already lives in Bank, so a drop there would be a move to where it is.
    EXPECT_EQ(Drag().vtFoldersDragOver(*data, NodeOf(&bank->SubItems())), Qt::IgnoreAction);
    Drag().vtEntriesEndDrag();

    data = DragFolder(bank);
    ASSERT_NE(data, nullptr);
    // The two targets are the dragged folder itself and a folder inside it. Either move would cut
    // the branch off from the database by making it its own descendant. The drop is called despite
    // the refusal, to show that it checks the target too.
    for (TInfo2Items* target : {&bank->SubItems(), &inner->SubItems()}) {
        EXPECT_EQ(Drag().vtFoldersDragOver(*data, NodeOf(target)), Qt::IgnoreAction);
        Drag().vtFoldersDragDrop(*data, NodeOf(target));
    }
    EXPECT_EQ(bank->Collection(), &Database().Passwords());
    EXPECT_FALSE(view.Modified());
    // A drag that ended carries nothing any more.
    Drag().vtFoldersEndDrag();
    EXPECT_EQ(Drag().vtFoldersDragOver(*data, NodeOf(&Database().Passwords())), Qt::IgnoreAction);
}

// The refusal runs first, because the accepted move changes both the folder's place and the
// modified flag for good. One drag serves both rounds, so a declined question must leave the drag
// usable.
TEST_F(DragDrop, ANonEmptyFolderMovesOnlyWhenTheUserSaysYes)
{
    TMainView& view = OpenPlain();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    AddItem(bank->SubItems(), QStringLiteral("Mail"));
    TInfo2Item* archive = AddItem(Database().Passwords(), QStringLiteral("Archive"), true);
    const auto data = DragFolder(bank);
    ASSERT_NE(data, nullptr);
    for (const bool yes : {false, true}) {
        m_boxes.Answer(yes);
        try {
            // A "no" may leave the handler as EAbort, so it is caught here and the state is
            // checked in both rounds.
            Drag().vtFoldersDragDrop(*data, NodeOf(&archive->SubItems()));
        } catch (const EAbort&) {
        }
        EXPECT_EQ(bank->Collection() == &archive->SubItems(), yes);
        EXPECT_EQ(view.Modified(), yes);
    }
    // One question for each drop, with no second one for the round that was declined.
    EXPECT_EQ(AskedTexts().size(), 2);
}

// Favourites refer to entries and leave them in their folder, which is why the answer is
// CopyAction and not MoveAction. A drag of folders alone is refused, while a mixed one is accepted
// and its folders are skipped.
TEST_F(DragDrop, TheFavouritesNodeTakesEntriesOnlyAndEachOnce)
{
    TMainView& view = OpenPlain();
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    TInfo2Item* shop = AddItem(Database().Passwords(), QStringLiteral("Shop"));
    auto data = DragRows(&Database().Passwords(), {bank});
    ASSERT_NE(view.Lists().FindNodeByViewMode(vmFavorites), nullptr);
    EXPECT_EQ(Drag().vtFoldersDragOver(*data, view.Lists().FindNodeByViewMode(vmFavorites)), Qt::IgnoreAction);
    data = DragRows(&Database().Passwords(), {mail, bank});
    EXPECT_EQ(Drag().vtFoldersDragOver(*data, view.Lists().FindNodeByViewMode(vmFavorites)), Qt::CopyAction);
    Drag().vtFoldersDragDrop(*data, view.Lists().FindNodeByViewMode(vmFavorites));
    // Mail is a favourite from the previous drop and Bank is a folder, so of these three only Shop
    // is added. The result is "Mail", "Shop" with no duplicate.
    data = DragRows(&Database().Passwords(), {mail, bank, shop});
    Drag().vtFoldersDragDrop(*data, view.Lists().FindNodeByViewMode(vmFavorites));
    EXPECT_EQ(FavoriteTitles(), (QStringList{"Mail", "Shop"}));
    EXPECT_TRUE(view.Modified());
}

TEST_F(DragDrop, AReorderOfTheFavouritesNeedsTheCustomOrderAndSurvivesSaving)
{
    TMainView& view = OpenPlain();
    std::vector<TInfo2Item*> items;
    for (const char* title : {"One", "Two", "Three"})
        items.push_back(AddItem(Database().Passwords(), QString::fromLatin1(title)));
    SelectFolder(&Database().Passwords(), items);
    view.Commands().Order().acAddToFavoritesExecute();

    // Column 0 comes first and must change nothing, so that round two starts from the order One,
    // Two, Three.
    for (const int column : {0, 3}) {
        view.ListContents().SortColumns()[vmFavorites] = column;
        view.ListContents().ShowFavoritesNode();
        ASSERT_EQ(view.Lists().CurrentListMode, vmFavorites);
        // The row is selected directly, as DragRows would switch the list from the favourites back
        // to a folder. The index is looked up after the favourites are shown, because it belongs
        // to the rows now listed.
        view.Lists().EntriesList()->selectionModel()->select(RowOf(items[2]), QItemSelectionModel::ClearAndSelect |
                                                                                  QItemSelectionModel::Rows);
        // Adding the favourites or an earlier round may have set the flag, so it is cleared to
        // show the effect of this drop alone.
        view.MarkModified(false);
        const auto data = Drag().vtEntriesStartDrag();
        ASSERT_NE(data, nullptr);
        const QModelIndex onto = RowOf(items[0]);
        EXPECT_EQ(Drag().vtEntriesDragOver(*data, onto), column == 3 ? Qt::MoveAction : Qt::IgnoreAction);
        Drag().vtEntriesDragDrop(*data, onto);
        Drag().vtEntriesEndDrag();
        EXPECT_EQ(view.Modified(), column == 3);
    }
    // Three was dropped on One and takes its place, which pushes One and Two down by a position.
    EXPECT_EQ(FavoriteTitles(), (QStringList{"Three", "One", "Two"}));
    ExpectFavoritesSurviveSaving();
}

TEST_F(DragDrop, InCustomOrderADropInsideTheFolderReordersTheDraggedEntriesTogether)
{
    TMainView& view = OpenPlain();
    std::vector<TInfo2Item*> items;
    for (const char* title : {"A", "B", "C", "D", "E"})
        items.push_back(AddItem(Database().Passwords(), QString::fromLatin1(title)));
    // Numbers are positions in the start order A to E. In the first case D and E move up onto B
    // and land before it: A, D, E, B, C. In the second A and B move down onto D and land after it:
    // C, D, A, B, E. The dragged entries stay together and in order both times.
    struct TCase
    {
        std::vector<int> dragged;
        int onto;
        QStringList order;
    };
    for (const TCase& test :
         {TCase{{3, 4}, 1, {"A", "D", "E", "B", "C"}}, TCase{{0, 1}, 3, {"C", "D", "A", "B", "E"}}}) {
        std::vector<TInfo2Item*> dragged;
        for (const int at : test.dragged)
            dragged.push_back(Database().Passwords().Find(QString(QChar(u'A' + at))));
        const TInfo2Item* onto = Database().Passwords().Find(QString(QChar(u'A' + test.onto)));
        const auto data = DragRows(&Database().Passwords(), dragged);
        EXPECT_EQ(Drag().vtEntriesDragOver(*data, RowOf(onto)), Qt::MoveAction);
        Drag().vtEntriesDragDrop(*data, RowOf(onto));
        Drag().vtEntriesEndDrag();
        EXPECT_EQ(Titles(Database().Passwords()), test.order);
        // Puts A to E back at positions 0 to 4 for the next case. From A, D, E, B, C, moving B to
        // 1 gives A, B, D, E, C, and moving C to 2 restores the rest. Going upwards matters, since
        // the places below the current one are already settled.
        for (int at = 0; at < 5; ++at) {
            TInfo2Items& top = Database().Passwords();
            top.Move(top.IndexOf(top.Find(QString(QChar(u'A' + at)))), at);
        }
    }
    EXPECT_TRUE(view.Modified());

    // Sorted by another column a drop on the own folder moves nothing.
    view.ListContents().SortColumns()[vmNormal] = 0;
    const auto data = DragRows(&Database().Passwords(), {items[4]});
    EXPECT_EQ(Drag().vtEntriesDragOver(*data, RowOf(items[0])), Qt::IgnoreAction);
}

TEST_F(DragDrop, TheListTakesNoDropWhileItShowsSearchResultsTypesOrCategories)
{
    TMainView& view = OpenPlain();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    const auto data = DragRows(&Database().Passwords(), {mail});
    const QModelIndex folderRow = RowOf(bank);
    // The same drop is accepted in the normal mode, so the refusals below come from the mode
    // alone.
    ASSERT_EQ(Drag().vtEntriesDragOver(*data, folderRow), Qt::MoveAction);
    for (const TViewMode mode : {vmSearch, vmTypes, vmCategories}) {
        // Only the mode is switched and the rows are not rebuilt, which keeps folderRow valid
        // through the loop.
        view.Lists().CurrentListMode = mode;
        EXPECT_EQ(Drag().vtEntriesDragOver(*data, folderRow), Qt::IgnoreAction) << int(mode);
        Drag().vtEntriesDragDrop(*data, folderRow);
    }
    EXPECT_EQ(mail->Collection(), &Database().Passwords());
}

TEST_F(DragDrop, DropsFromAnotherViewOrProgramAreRefused)
{
    TMainView& view = OpenPlain();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    // This drag stays open during the whole test. The refusals below therefore come from the
    // foreign data, not from the view having nothing to drop.
    const auto own = DragRows(&Database().Passwords(), {mail});
    // Another view of the same database has its own token.
    TCurFile file = view.CurFile();
    auto copy = std::make_unique<TPassFile>();
    auto* other = new TMainView(m_tab, file, m_host);
    other->LoadWorkingFile(file, copy);
    TInfo2Item* otherMail = AddItem(other->WorkingFile()->Passwords(), QStringLiteral("Mail"));
    // The second view's list must be built before the new entry has a row that can be selected.
    other->BuildTree();
    other->Lists().EntriesList()->selectionModel()->select(
        other->Lists().EntryListModel().IndexOf(other->Lists().EntryListModel().FindEntry(otherMail)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const auto foreign = other->DragDrop().vtEntriesStartDrag();
    ASSERT_NE(foreign, nullptr);
    QMimeData text;
    text.setText(QStringLiteral("Mail"));

    // The first data comes from another view's own drag, the second is plain text without the
    // program's MIME type. The tree and the list have to turn away both, in drag-over and in drop.
    for (const QMimeData* data : {static_cast<const QMimeData*>(foreign.get()), static_cast<const QMimeData*>(&text)}) {
        EXPECT_EQ(Drag().vtFoldersDragOver(*data, NodeOf(&bank->SubItems())), Qt::IgnoreAction);
        Drag().vtFoldersDragDrop(*data, NodeOf(&bank->SubItems()));
        EXPECT_EQ(Drag().vtEntriesDragOver(*data, RowOf(bank)), Qt::IgnoreAction);
        Drag().vtEntriesDragDrop(*data, RowOf(bank));
    }
    EXPECT_EQ(mail->Collection(), &Database().Passwords());
    EXPECT_TRUE(bank->SubItems().IsEmpty());
    // The drag carries no title, value or secret.
    EXPECT_EQ(own->formats(), QStringList{QString::fromLatin1(TViewDragDrop::kMimeType)});
    EXPECT_FALSE(own->data(QString::fromLatin1(TViewDragDrop::kMimeType)).contains("Mail"));
}

TEST_F(DragDrop, AListMoveCancelledMidwayKeepsWhatMovedAndMarksTheDatabase)
{
    TMainView& view = OpenPlain();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    std::vector<TInfo2Item*> items;
    for (const char* title : {"One", "Two", "Three"})
        items.push_back(AddItem(Database().Passwords(), QString::fromLatin1(title)));
    const auto data = DragRows(&Database().Passwords(), items);
    // The user presses Cancel while the second entry is shown.
    ShowProgress(QString(), QString(), 0, 0);
    QObject::connect(ProgressWindow()->ProgressBar1, &QProgressBar::valueChanged, [](int value) {
        if (value == 2)
            ProgressWindow()->btnCancelClick();
    });
    // The cancel ends the move inside the handler, and no exception may reach the caller.
    Drag().vtEntriesDragDrop(*data, RowOf(bank));

    // The bar reaches 2 before the second entry is moved, so One has gone and Two and Three stay.
    // Nothing is rolled back, which is why the database counts as modified.
    EXPECT_EQ(Titles(bank->SubItems()), QStringList{"One"});
    EXPECT_EQ(Titles(Database().Passwords()), (QStringList{"Bank", "Two", "Three"}));
    EXPECT_TRUE(view.Modified());
    EXPECT_EQ(ProgressWindow(), nullptr);
    // The clean-up has to run after a cancel too: the view accepts input again and the target
    // folder still has its node in the tree.
    EXPECT_TRUE(view.isEnabled());
    EXPECT_NE(view.Lists().FolderTreeModel().IndexOf(NodeOf(&bank->SubItems())), QModelIndex());
}

// Two and Four may not be deleted, so they can't leave their folder, yet they don't block the
// others. One, Three and Five are appended behind the entries already in Bank, in their old order.
// Three meets an entry of that title and becomes "Three (2)".
TEST_F(DragDrop, AListDropMovesWhatTheRightsAllowAndKeepsTheOrder)
{
    TMainView& view = OpenPlain();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    AddItem(bank->SubItems(), QStringLiteral("Kept"));
    AddItem(bank->SubItems(), QStringLiteral("Three"));
    std::vector<TInfo2Item*> items;
    for (const char* title : {"One", "Two", "Three", "Four", "Five"})
        items.push_back(AddItem(Database().Passwords(), QString::fromLatin1(title)));
    Database().AccessPolicy = true;
    items[1]->AccessDenyFlag = rights::Delete;
    items[3]->AccessDenyFlag = rights::Delete;
    const auto data = DragRows(&Database().Passwords(), items);
    // Part of the selection may be moved, and that is enough for the drag to be accepted.
    ASSERT_EQ(Drag().vtEntriesDragOver(*data, RowOf(bank)), Qt::MoveAction);
    Drag().vtEntriesDragDrop(*data, RowOf(bank));
    Drag().vtEntriesEndDrag();

    EXPECT_EQ(Titles(bank->SubItems()), (QStringList{"Kept", "Three", "One", "Three (2)", "Five"}));
    EXPECT_EQ(Titles(Database().Passwords()), (QStringList{"Bank", "Two", "Four"}));
    EXPECT_TRUE(view.Modified());
}

// The usual numbering is skipped for the recycle bin: a second "Old" arrives beside the first and
// isn't renamed to "Old (2)".
TEST_F(DragDrop, EntriesDroppedIntoTheRecycleBinListKeepTheirNames)
{
    TMainView& view = OpenPlain();
    TInfo2Item* old = AddItem(Database().Passwords(), QStringLiteral("Old"), true);
    AddItem(Database().TrashCan(), QStringLiteral("Old"), true);
    const auto data = DragFolder(old);
    ASSERT_NE(data, nullptr);
    // The list is switched to the recycle bin while the folder drag is under way, so the drag must
    // survive a change of the shown folder.
    SelectFolder(&Database().TrashCan());
    ASSERT_EQ(view.Lists().CurrentListMode, vmTrash);
    // An invalid index stands for a drop beside the rows, which targets the collection the list
    // shows.
    ASSERT_EQ(Drag().vtEntriesDragOver(*data, QModelIndex()), Qt::MoveAction);
    Drag().vtEntriesDragDrop(*data, QModelIndex());
    EXPECT_EQ(Titles(Database().TrashCan()), (QStringList{"Old", "Old"}));
    EXPECT_TRUE(Database().Passwords().IsEmpty());
}

} // namespace
} // namespace sv
