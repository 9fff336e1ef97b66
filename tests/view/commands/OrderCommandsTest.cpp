/*
 * Runs the duplicate, order, favourites, history and recycle bin commands against a real view and
 * checks what they leave in the database, the lists and the options. A test opens the view through
 * OpenPlain, fills the database, selects a folder or rows, calls the command's handler directly
 * and then reads the collections back. The selection is the input of most handlers here, so it has
 * to be set after the items exist and before the call. Where several commands run in one test, the
 * later steps build on the state the earlier ones left.
 */
#include "tests/view/ViewChangesFixture.h"

#include "view/ViewActions.h"

#include "core/model/Info2Item.h"
#include "services/options/ProgramOptions.h"
#include "view/commands/DuplicateCommands.h"
#include "view/commands/OrderCommands.h"
#include "view/commands/ViewCommands.h"
#include "view/lists/ViewLists.h"

#include <QHeaderView>

namespace sv {
namespace {

using test::ViewChanges;

// A view whose list shows rows in the order of their collection, without grouping rows.
class EntryCommands : public ViewChanges
{
protected:
    // Opens the view and brings it into a known state: actions present, no grouping, and the
    // normal list sorted by column 3, the custom order that follows the collection. Without this a
    // stored sort or grouping could change which rows a command sees.
    TMainView& OpenPlain()
    {
        TMainView& view = Open();
        // One action stands for the whole set: if it is already there the actions are not created
        // a second time, which would leave two with the same name.
        if (view.ViewAction("acSortGroupAsc") == nullptr)
            CreateDatabaseActions(view);
        view.ListContents().SetGroupMode(0);
        view.ListContents().SortColumns()[vmNormal] = 3;
        return view;
    }

    // Reads the captions of the direct children only, in the row order of the tree, so a
    // subfolder's order needs a call of its own with that subfolder's node.
    static QStringList RealFolderCaptions(TMainView& view, TFolderTreeNode* parent)
    {
        QStringList captions;
        for (int row = 0; row < parent->ChildCount(); ++row)
            captions << view.ListContents().GetFolderCellText(parent->Child(row));
        return captions;
    }
};

// The copy is appended at the end and gets the first free title: "Mail" is taken, so it becomes
// "Mail (2)". Usage count, history and fingerprint must not be carried over, since the fingerprint
// is what links and favourites refer to.
TEST_F(EntryCommands, DuplicateMakesAFreshUnusedCopyWithAUniqueTitle)
{
    TMainView& view = OpenPlain();
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    mail->UsageCount = 5;
    // Gives the original one history element, so that the empty history expected of the copy means
    // something.
    mail->AddToHistory(mail->HistoryItems());
    TInfo2Item* lease = AddItem(Database().Passwords(), QStringLiteral("Lease"), false, icDocument);
    SelectFolder(&Database().Passwords(), {mail});
    view.Commands().Duplicates().acDuplicateExecute();
    ASSERT_EQ(Titles(Database().Passwords()), (QStringList{"Mail", "Lease", "Mail (2)"}));
    const TInfo2Item* copy = Database().Passwords()[2];
    EXPECT_EQ(copy->UsageCount, 0);
    EXPECT_NE(copy->FingerPrint, mail->FingerPrint);
    EXPECT_TRUE(copy->HistoryItems().IsEmpty());
    EXPECT_TRUE(view.Modified());

    // A document is not duplicated: the count stays at the 3 items that the first part left.
    SelectFolder(&Database().Passwords(), {lease});
    view.Commands().Duplicates().acDuplicateExecute();
    EXPECT_EQ(Database().Passwords().Count(), 3);
}

// The credit card is turned down before the dialog opens, so neither the count nor the dialog's
// calls change. The password entry gets a link titled "Link -> Shop", which goes through the
// dialog for new entries before it is kept.
TEST_F(EntryCommands, ALinkIsMadeOnlyForEntriesThatCanBeLinked)
{
    TMainView& view = OpenPlain();
    TInfo2Item* card = AddItem(Database().Passwords(), QStringLiteral("Card"), false, icCreditCard);
    TInfo2Item* shop = AddItem(Database().Passwords(), QStringLiteral("Shop"));
    SelectFolder(&Database().Passwords(), {card});
    view.Commands().Duplicates().acCreateLinkExecute();
    EXPECT_EQ(Database().Passwords().Count(), 2);
    EXPECT_TRUE(m_dialogs->Calls.isEmpty());

    SelectFolder(&Database().Passwords(), {shop});
    view.Commands().Duplicates().acCreateLinkExecute();
    ASSERT_EQ(Titles(Database().Passwords()), (QStringList{"Card", "Shop", "Link -> Shop"}));
    const TInfo2Item* link = Database().Passwords()[2];
    EXPECT_TRUE(link->IsLink);
    // The link finds its target by fingerprint and not by pointer or title, and needs a
    // fingerprint of its own to be told apart from it.
    EXPECT_EQ(link->LinkedItem, shop->FingerPrint);
    EXPECT_NE(link->FingerPrint, shop->FingerPrint);
    EXPECT_EQ(m_dialogs->Calls, QStringList{"New:Link -> Shop"});
    EXPECT_TRUE(view.Modified());

    // Cancelled, it leaves nothing behind.
    m_dialogs->Answer = false;
    // Selects the linkable entry again, so that only the cancelled dialog can be the reason why
    // the count stays at 3.
    SelectFolder(&Database().Passwords(), {shop});
    view.Commands().Duplicates().acCreateLinkExecute();
    EXPECT_EQ(Database().Passwords().Count(), 3);
}

// Five entries are selected and the one at index 2 has no password. It must stay empty and gain no
// history element, while the other four get a new password and keep the old one as their single
// history element.
TEST_F(EntryCommands, RegeneratingSkipsEmptyPasswordsAndKeepsTheOldOnesInTheHistory)
{
    TMainView& view = OpenPlain();
    std::vector<TInfo2Item*> items;
    for (int i = 0; i < 5; ++i) {
        TInfo2Item* item = AddItem(Database().Passwords(), QStringLiteral("e%1").arg(i));
        // The passwords differ from one another, so a history element that ended up with the wrong
        // entry would show.
        item->SetPass(i == 2 ? QString() : QStringLiteral("Abc-%1xyz").arg(i));
        items.push_back(item);
    }
    SelectFolder(&Database().Passwords(), items);
    m_boxes.Answer(true);
    view.Commands().Duplicates().acRegeneratePasswordExecute();
    int changed = 0;
    for (int i = 0; i < 5; ++i) {
        const TInfo2Item* item = items[static_cast<std::size_t>(i)];
        if (i == 2) {
            EXPECT_TRUE(item->GetPass().isEmpty());
            EXPECT_TRUE(item->HistoryItems().IsEmpty());
            continue;
        }
        const QString old = QStringLiteral("Abc-%1xyz").arg(i);
        // The new password keeps the length of the old one, for example 8 characters for
        // "Abc-0xyz".
        EXPECT_EQ(item->GetPass().size(), old.size());
        changed += item->GetPass() != old ? 1 : 0;
        ASSERT_EQ(item->HistoryItems().Count(), 1);
        EXPECT_EQ(item->HistoryItems()[0]->GetPass(), old);
    }
    // Four of the five: the skipped entry leaves the loop before it is counted.
    EXPECT_EQ(changed, 4);
    EXPECT_TRUE(view.Modified());
}

// A move looks for the next item of the same kind and passes whatever lies between. E2 going up
// finds E1 right above it and changes places with it; the folders in front are not touched.
TEST_F(EntryCommands, MoveUpAndDownPassItemsOfTheOtherKind)
{
    TMainView& view = OpenPlain();
    TInfo2Items& top = Database().Passwords();
    TInfo2Item* f1 = AddItem(top, QStringLiteral("F1"), true);
    AddItem(top, QStringLiteral("F2"), true);
    AddItem(top, QStringLiteral("E1"));
    TInfo2Item* e2 = AddItem(top, QStringLiteral("E2"));
    SelectFolder(&top, {e2});
    view.Commands().Order().acMoveUpExecute();
    EXPECT_EQ(Titles(top), (QStringList{"F1", "F2", "E2", "E1"}));
    EXPECT_TRUE(view.Modified());

    SelectFolder(&top, {f1});
    view.Commands().Order().acMoveDownExecute();
    EXPECT_EQ(Titles(top), (QStringList{"F2", "F1", "E2", "E1"}));
    // F1 is now the last folder, with only the entries E2 and E1 behind it. With no folder left to
    // pass, it goes behind both entries to the end.
    view.Commands().Order().acMoveDownExecute();
    EXPECT_EQ(Titles(top), (QStringList{"F2", "E2", "E1", "F1"}));
}

// Adding the same three entries twice must not list them twice, and removing them while the normal
// list is shown must do nothing. The second half switches to the favourites list, where moving,
// sorting and removing do take effect.
TEST_F(EntryCommands, FavouritesAreAddedOnceRemovedOnlyInTheirListAndKeepTheirOrder)
{
    TMainView& view = OpenPlain();
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"));
    TInfo2Item* shop = AddItem(Database().Passwords(), QStringLiteral("Shop"));
    SelectFolder(&Database().Passwords(), {mail, bank, shop});
    view.Commands().Order().acAddToFavoritesExecute();
    view.Commands().Order().acAddToFavoritesExecute();
    EXPECT_EQ(FavoriteTitles(), (QStringList{"Mail", "Bank", "Shop"}));
    EXPECT_TRUE(view.Modified());
    view.Commands().Order().acRemoveFromFavoritesExecute();
    EXPECT_EQ(Database().Favorites.size(), 3);

    // The favourites list has a sort column of its own. It needs the custom order too, or a moved
    // favourite would not be seen to change its row.
    view.ListContents().SortColumns()[vmFavorites] = 3;
    view.ListContents().ShowFavoritesNode();
    ASSERT_EQ(view.Lists().CurrentListMode, vmFavorites);
    SelectRows({shop});
    // Cleared so that the check after the move proves that the move itself marked the view, and
    // not the adding before it.
    view.MarkModified(false);
    view.Commands().Order().acFavoritesMoveUpExecute();
    EXPECT_EQ(FavoriteTitles(), (QStringList{"Mail", "Shop", "Bank"}));
    EXPECT_TRUE(view.Modified());
    // The rows on screen have to follow the stored order at once, not just the list in the
    // database.
    EXPECT_EQ(view.ListedEntries(), (std::vector<TInfo2Item*>{mail, shop, bank}));

    view.MarkModified(false);
    // True sorts ascending by title, and the result replaces the stored order: Mail, Shop, Bank
    // becomes Bank, Mail, Shop.
    view.Commands().Order().acSortFavExecute(true);
    EXPECT_EQ(FavoriteTitles(), (QStringList{"Bank", "Mail", "Shop"}));
    EXPECT_TRUE(view.Modified());

    ExpectFavoritesSurviveSaving();

    // The same command that did nothing in the normal list now removes the entry, because the
    // favourites list is the current one.
    SelectRows({mail});
    view.Commands().Order().acRemoveFromFavoritesExecute();
    EXPECT_EQ(FavoriteTitles(), (QStringList{"Bank", "Shop"}));
}

TEST_F(EntryCommands, CustomSortOfTheListPutsTheTreeInStoredOrder)
{
    TMainView& view = OpenPlain();
    // Starts from a value other than 0, so that the reset by the custom sort can be observed.
    ProgramOptions.TreeSort = 1;
    view.Commands().Order().acSortByExecute(3);
    EXPECT_EQ(ProgramOptions.TreeSort, 0);
    EXPECT_EQ(view.Lists().EntriesList()->header()->sortIndicatorSection(), 3);
    // Descending is applied to the column chosen just before, which must remain column 2.
    view.Commands().Order().acSortByExecute(2);
    view.Commands().Order().acSortDescExecute();
    EXPECT_EQ(view.Lists().EntriesList()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(view.ListContents().SortColumns()[vmNormal], 2);
}

// The direction applies to the folders of the database at both levels, while the root nodes of the
// tree keep their places. Stored order is Beta, Alpha, Gamma, so sorting by name in descending
// order gives Gamma, Beta, Alpha, and b1, b2 becomes b2, b1.
TEST_F(EntryCommands, TheTreeSortedDescendingReversesOnlyRealFolders)
{
    TMainView& view = OpenPlain();
    TInfo2Items& top = Database().Passwords();
    for (const char* name : {"Beta", "Alpha", "Gamma"})
        AddItem(top, QString::fromLatin1(name), true);
    TInfo2Item* beta = top[0];
    AddItem(beta->SubItems(), QStringLiteral("b1"), true);
    AddItem(beta->SubItems(), QStringLiteral("b2"), true);
    view.BuildTree();
    // Captions of the root nodes before any sorting, to be compared with the same walk afterwards.
    QStringList specialNodes;
    for (int row = 0; row < view.Lists().FolderTreeModel().RootCount(); ++row)
        specialNodes << view.ListContents().GetFolderCellText(view.Lists().FolderTreeModel().RootNode(row));

    view.Commands().Order().acSortGroupExecute(1);
    view.Commands().Order().acSortGroupAscExecute(false);
    // The empty fingerprint stands for the node that holds the top-level folders. Later checks
    // look it up again instead of reusing this pointer, so they do not depend on nodes outliving
    // another sort.
    TFolderTreeNode* root = view.Lists().FindFolderNodeByFingerprint(QString());
    ASSERT_NE(root, nullptr);
    ASSERT_NE(view.Lists().FindFolderNode(&beta->SubItems()), nullptr);
    EXPECT_EQ(RealFolderCaptions(view, root), (QStringList{"Gamma", "Beta", "Alpha"}));
    EXPECT_EQ(RealFolderCaptions(view, view.Lists().FindFolderNode(&beta->SubItems())), (QStringList{"b2", "b1"}));
    QStringList after;
    for (int row = 0; row < view.Lists().FolderTreeModel().RootCount(); ++row)
        after << view.ListContents().GetFolderCellText(view.Lists().FolderTreeModel().RootNode(row));
    EXPECT_EQ(after, specialNodes);

    // Without sorting by name the direction still counts: stored order read backwards is Gamma,
    // Alpha, Beta. Only the ascending call below brings back Beta, Alpha, Gamma.
    view.Commands().Order().acSortGroupExecute(0);
    EXPECT_EQ(RealFolderCaptions(view, view.Lists().FindFolderNodeByFingerprint(QString())),
              (QStringList{"Gamma", "Alpha", "Beta"}));
    view.Commands().Order().acSortGroupAscExecute(true);
    EXPECT_EQ(RealFolderCaptions(view, view.Lists().FindFolderNodeByFingerprint(QString())),
              (QStringList{"Beta", "Alpha", "Gamma"}));
    EXPECT_TRUE(view.ViewAction("acSortGroupAsc")->isChecked());
    EXPECT_TRUE(view.ViewAction("acSortGroupNone")->isChecked());
}

// One call has to reach three places: the list that is shown, the option that keeps the choice,
// and the check mark of the matching action.
TEST_F(EntryCommands, GroupingIsKeptInTheOptions)
{
    TMainView& view = OpenPlain();
    view.Commands().Order().acGroupNoneExecute(2);
    EXPECT_EQ(view.ListContents().GroupMode(), 2);
    EXPECT_EQ(ProgramOptions.GroupMode, 2);
    EXPECT_TRUE(view.ViewAction("acGroupCategory")->isChecked());
}

// The last element of FHistoryBack is the folder being shown, and those before it are where Back
// leads. Back moves the last element to FHistoryForward and selects the new last one; Forward does
// the reverse. The lists are set by hand after SelectFolder, so the steps that selecting may
// record do not disturb the start.
TEST_F(EntryCommands, BackAndForwardWalkTheHistoryAndSkipDeletedFolders)
{
    TMainView& view = OpenPlain();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"), true);
    SelectFolder(&bank->SubItems());
    // Only the current folder is in the history, so there is nowhere to go back to and nothing may
    // move to the forward list.
    view.Commands().Order().History().FHistoryBack = {&bank->SubItems()};
    view.Commands().Order().History().FHistoryForward.clear();
    view.Commands().Order().acBackGroupExecute();
    EXPECT_EQ(view.Lists().ActiveCollection(), &bank->SubItems());
    EXPECT_TRUE(view.Commands().Order().History().FHistoryForward.empty());

    SelectFolder(&mail->SubItems());
    view.Commands().Order().History().FHistoryBack = {&bank->SubItems(), &mail->SubItems()};
    view.Commands().Order().acBackGroupExecute();
    EXPECT_EQ(view.Lists().ActiveCollection(), &bank->SubItems());
    view.Commands().Order().acForwardGroupExecute();
    EXPECT_EQ(view.Lists().ActiveCollection(), &mail->SubItems());
    EXPECT_TRUE(view.Commands().Order().History().FHistoryForward.empty());
    EXPECT_EQ(view.Commands().Order().History().FHistoryBack,
              (std::vector<TInfo2Items*>{&bank->SubItems(), &mail->SubItems()}));

    // Goes to the parent folder, here from Mail to the top level, whatever the history holds.
    view.Commands().Order().acUpGroupExecute();
    EXPECT_EQ(view.Lists().ActiveCollection(), &Database().Passwords());

    // The folder shown before is gone: its element is used up and nothing else is selected.
    TInfo2Items gone;
    // A collection that belongs to no folder of the database takes the part of the deleted one: it
    // has an address but no node in the tree.
    SelectFolder(&mail->SubItems());
    view.Commands().Order().History().FHistoryBack = {&gone, &mail->SubItems()};
    view.Commands().Order().History().FHistoryForward.clear();
    view.Commands().Order().acBackGroupExecute();
    EXPECT_EQ(view.Commands().Order().History().FHistoryBack, std::vector<TInfo2Items*>{&gone});
    EXPECT_EQ(view.Commands().Order().History().FHistoryForward, std::vector<TInfo2Items*>{&mail->SubItems()});
    EXPECT_EQ(view.Lists().ActiveCollection(), &mail->SubItems());
    // A single element is left, so another step back must not take it away.
    view.Commands().Order().acBackGroupExecute();
    EXPECT_EQ(view.Commands().Order().History().FHistoryBack.size(), 1u);
}

// The first call gets no consent and must leave the three items alone; the second is answered with
// yes and empties the bin. Both have to ask, with the count of the items in the question.
TEST_F(EntryCommands, EmptyingTheRecycleBinAsksWithTheCountAndFreesEverything)
{
    TMainView& view = OpenPlain();
    for (int i = 0; i < 3; ++i)
        AddItem(Database().TrashCan(), QStringLiteral("t%1").arg(i));
    SelectFolder(&Database().TrashCan());
    view.Commands().Order().acEmptyRecyleBinExecute();
    EXPECT_EQ(Database().TrashCan().Count(), 3);
    m_boxes.Answer(true);
    view.Commands().Order().acEmptyRecyleBinExecute();
    EXPECT_EQ(AskedTexts(), (QStringList{"Are you sure you want to permanently delete these 3 items?",
                                         "Are you sure you want to permanently delete these 3 items?"}));
    EXPECT_TRUE(Database().TrashCan().IsEmpty());
    EXPECT_TRUE(view.Modified());
}

// An item goes back to the folder it was deleted from: Mail to Bank, Shop to the top level. Orphan
// names a source that does not exist, so it lands on the top level instead of being lost.
TEST_F(EntryCommands, RestorePutsItemsBackIntoTheirFolderOrTheTopLevel)
{
    TMainView& view = OpenPlain();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    TInfo2Item* mail = AddItem(bank->SubItems(), QStringLiteral("Mail"));
    TInfo2Item* shop = AddItem(Database().Passwords(), QStringLiteral("Shop"));
    TInfo2Item* orphan = AddItem(Database().TrashCan(), QStringLiteral("Orphan"));
    orphan->SourceID = QStringLiteral("{gone}");
    mail->MoveTo(Database().TrashCan());
    shop->MoveTo(Database().TrashCan());
    SelectFolder(&Database().TrashCan(), {mail});
    view.Commands().Order().acRestoreFromBinExecute();
    EXPECT_EQ(mail->Collection(), &bank->SubItems());
    EXPECT_EQ(Titles(Database().TrashCan()), (QStringList{"Orphan", "Shop"}));
    EXPECT_TRUE(view.Modified());

    // With true the whole bin is restored: Orphan and Shop return although neither was selected.
    view.Commands().Order().acRestoreFromBinExecute(true);
    EXPECT_TRUE(Database().TrashCan().IsEmpty());
    EXPECT_EQ(orphan->Collection(), &Database().Passwords());
    EXPECT_EQ(shop->Collection(), &Database().Passwords());
}

} // namespace
} // namespace sv
