/*
 * Opens a small database in a complete view and checks the entry list, the folder tree, the quick
 * search and the stored column layout. A test first changes the database and the global options
 * that shape the first listing, then calls Open, which moves the file into the view. The entry
 * pointers of TFixture stay usable, since the entries travel with their file. Actions go through
 * the view's own handlers, such as a header click or a released key, and the outcome is read from
 * the models, mostly as the texts of column 2.
 */
#include "view/MainView.h"
#include "view/ViewFrame.h"
#include "view/lists/ViewLists.h"
#include "view/lists/ViewQuickSearch.h"

#include "tests/view/ViewFixture.h"

#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "view/foldertree/FolderTreeModel.h"
#include "view/lists/EntryListDisplay.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <QItemSelectionModel>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Longer than the six characters of "s3cret", so the mask does not follow the length of the
// password.
constexpr auto kMask = "*******************";

// A small database: the top level holds, in this order, an entry, a folder, an entry and a folder.
struct TFixture
{
    // Null once Open has moved it into the view; later changes go through WorkingFile().
    std::unique_ptr<TPassFile> File = std::make_unique<TPassFile>();
    TInfo2Item* Beta = nullptr;
    TInfo2Item* Zulu = nullptr;
    TInfo2Item* Alpha = nullptr;
    TInfo2Item* Bank = nullptr;
    TInfo2Item* Card = nullptr;

    // The order of these calls is the stored position: beta 1, Zulu 2, Alpha 3, Bank 4. It differs
    // from the order by name, so a sort by either column is recognisable. "beta" is in lower case
    // to show that sorting ignores case.
    TFixture()
    {
        TInfo2Items& top = File->Passwords();
        Beta = Entry(top, "beta", "Home");
        Zulu = Folder(top, "Zulu");
        Alpha = Entry(top, "Alpha", "");
        Bank = Folder(top, "Bank");
        Card = Entry(Bank->SubItems(), "card", "Money");
        // The only entry with a password, used by the tests of the password column.
        Alpha->SetPass(QStringLiteral("s3cret"));
    }

    static TInfo2Item* Entry(TInfo2Items& items, const char* name, const char* category)
    {
        TInfo2Item* item = items.AddNewItem(icPassword);
        item->ID = QString::fromUtf8(name);
        item->Category = QString::fromUtf8(category);
        return item;
    }

    static TInfo2Item* Folder(TInfo2Items& items, const char* name)
    {
        TInfo2Item* item = items.Add();
        item->IsGroup = true;
        item->ID = QString::fromUtf8(name);
        return item;
    }
};

class MainViewLists : public test::ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_tab->resize(1200, 700);
    }

    // Takes only the remembered state from the caller's file; the names and the type are replaced
    // by those of the local test file. Works once per test, because the database is moved away.
    TMainView& Open(TCurFile file = {})
    {
        const TCurFile local = LocalFile(QStringLiteral("db.vltd"));
        file.DisplayFileName = local.DisplayFileName;
        file.LocalFileName = local.LocalFileName;
        file.FileType = local.FileType;
        return OpenView(file, std::move(m.File));
    }

    // Column 2 of every row in list order; grouping rows in brackets.
    QStringList Rows() const
    {
        QStringList rows;
        TEntryListModel& list = m_view->Lists().EntryListModel();
        list.ForEachRow([&](TEntryListModel::TRow& row) {
            const QString text = list.IndexOf(&row, 2).data().toString();
            rows << (row.Data.Entry ? text : u'[' + text + u']');
        });
        return rows;
    }

    QString Cell(const TInfo2Item* item, int column) const
    {
        TEntryListModel& list = m_view->Lists().EntryListModel();
        return list.IndexOf(list.FindEntry(item), column).data().toString();
    }

    // The Return key runs the search at once, so the rows can be read straight after this call
    // without waiting for the timer.
    void Search(const QString& text)
    {
        m_view->QuickSearch().SearchBox()->setText(text);
        m_view->QuickSearch().edtSearchKeyUp(Qt::Key_Return);
    }

    TFixture m;
};

struct TOrderCase
{
    const char* Name;
    // Logical column numbers in the order of the clicks; a repeated column reverses the direction.
    // Must not be empty, because the test reads the last one.
    std::vector<int> Clicks;
    QStringList Expected;
};

class MainViewListOrder : public MainViewLists, public ::testing::WithParamInterface<TOrderCase>
{};

TEST_P(MainViewListOrder, SortsByTheClickedColumn)
{
    ProgramOptions.GroupMode = 0;
    TMainView& view = Open();
    for (int column : GetParam().Clicks)
        view.ListContents().vtEntriesHeaderClick(column);
    EXPECT_EQ(Rows(), GetParam().Expected);
    EXPECT_EQ(view.ListContents().SortColumns()[vmNormal], GetParam().Clicks.back());
}

// In the last case both folders have equal keys in column 10. Ascending gives Zulu, Bank, Alpha,
// beta; a plain reversal would end in Bank, Zulu, but equal keys keep their order, so Zulu stays
// ahead of Bank. The case before it shows that a descending order does not carry over to another
// column.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainViewListOrder,
    ::testing::Values(TOrderCase{"AscendingPutsFoldersFirst", {2}, {"Bank", "Zulu", "Alpha", "beta"}},
                      TOrderCase{
                          "DescendingReversesEverythingSoFoldersComeLast", {2, 2}, {"beta", "Alpha", "Zulu", "Bank"}},
                      TOrderCase{"PositionMixesFoldersAndEntriesInStoredOrder", {3}, {"beta", "Zulu", "Alpha", "Bank"}},
                      TOrderCase{"PositionDescending", {3, 3}, {"Bank", "Alpha", "Zulu", "beta"}},
                      TOrderCase{"AnotherColumnStartsAscending", {2, 2, 10}, {"Zulu", "Bank", "Alpha", "beta"}},
                      TOrderCase{"DescendingKeepsEqualKeysInTheirOrder", {10, 10}, {"beta", "Alpha", "Zulu", "Bank"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainViewLists, OnlyALeftClickOnTheHeaderSorts)
{
    ProgramOptions.GroupMode = 0;
    TMainView& view = Open();
    m_tab->show();
    QHeaderView* header = view.Lists().EntriesList()->header();
    // Ten pixels inside the column, in viewport coordinates, so the click hits the section and not
    // the edge used for resizing.
    const QPoint onDescription(header->sectionViewportPosition(2) + 10, header->height() / 2);
    const QStringList before = Rows();

    QTest::mouseClick(header->viewport(), Qt::RightButton, {}, onDescription);
    EXPECT_EQ(Rows(), before);
    // The sort column from before the click, which shows that the right button left it alone.
    EXPECT_EQ(view.ListContents().SortColumns()[vmNormal], 1);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onDescription);
    EXPECT_EQ(view.ListContents().SortColumns()[vmNormal], 2);
    EXPECT_EQ(Rows(), (QStringList{"Bank", "Zulu", "Alpha", "beta"}));
}

struct TPasswordCase
{
    const char* Name;
    bool Shown; // "Passwords hidden by default" off
    bool Readable;
    bool HasPassword;
    const char* Expected;
};

class MainViewPasswordColumn : public MainViewLists, public ::testing::WithParamInterface<TPasswordCase>
{};

TEST_P(MainViewPasswordColumn, ShowsThePlainPasswordOnlyWhenShownAndReadable)
{
    const TPasswordCase& c = GetParam();
    m.File->LastShowEditPass = c.Shown;
    // The flag lists rights that are taken away, so setting Read makes the password unreadable.
    if (!c.Readable)
        m.Alpha->AccessDenyFlag = rights::Read;
    if (!c.HasPassword)
        m.Alpha->SetPass(QString());
    Open();
    EXPECT_EQ(Cell(m.Alpha, 6), QString::fromLatin1(c.Expected));
}

// Either missing condition is enough for the mask, whereas an entry without a password shows an
// empty cell, not stars.
INSTANTIATE_TEST_SUITE_P(Cases, MainViewPasswordColumn,
                         ::testing::Values(TPasswordCase{"ShownAndReadable", true, true, true, "s3cret"},
                                           TPasswordCase{"HiddenByDefault", false, true, true, kMask},
                                           TPasswordCase{"NotReadable", true, false, true, kMask},
                                           TPasswordCase{"NoPassword", true, true, false, ""}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainViewLists, TheRememberedFolderAndEntryAreShownAgain)
{
    TCurFile file;
    // Folder and entry are remembered by fingerprint, not by pointer, which is how they can be
    // found again in a newly opened file.
    file.CurrentNodeFinger = m.Bank->FingerPrint;
    file.CurrentItemFinger = m.Card->FingerPrint;
    TMainView& view = Open(file);
    EXPECT_EQ(view.Lists().ActiveCollection(), &m.Bank->SubItems());
    EXPECT_EQ(view.Lists().SelectedListItems(), std::vector<TInfo2Item*>{m.Card});
}

TEST_F(MainViewLists, ASelectionNamesEachEntryOnceAndTheFirstInListOrder)
{
    TMainView& view = Open();
    QItemSelectionModel& selection = *view.Lists().EntriesList()->selectionModel();
    TEntryListModel& list = view.Lists().EntryListModel();
    // Spans only column 0 of the two rows; the Rows flag in the calls below widens the range to
    // whole rows.
    const auto rows = [&](const TInfo2Item* from, const TInfo2Item* to) {
        return QItemSelection(list.IndexOf(list.FindEntry(from), 0), list.IndexOf(list.FindEntry(to), 0));
    };
    // A shift-extended selection is kept apart as the current one until the next click.
    selection.select(rows(m.Beta, m.Alpha), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection.select(rows(m.Alpha, m.Alpha),
                     QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows);

    const std::vector<TInfo2Item*> selected = view.Lists().SelectedListItems();
    // Alpha lies in both overlapping ranges, so a plain walk over the ranges would list it twice.
    EXPECT_EQ(std::count(selected.begin(), selected.end(), m.Alpha), 1);
    EXPECT_EQ(view.Lists().FirstSelectedListItem(), selected.front());
}

TEST_F(MainViewLists, AMovedEntryIsFoundInItsNewFolder)
{
    TCurFile file;
    // Deliberately out of date: the card lives in Bank, while the remembered folder says Zulu.
    file.CurrentNodeFinger = m.Zulu->FingerPrint;
    file.CurrentItemFinger = m.Card->FingerPrint;
    TMainView& view = Open(file);
    EXPECT_EQ(view.Lists().ActiveCollection(), &m.Bank->SubItems()) << "the entry's actual folder wins";
    EXPECT_EQ(view.CurFile().CurrentNodeFinger, m.Bank->FingerPrint);
}

TEST_F(MainViewLists, ADeletedRememberedFolderGivesTheDatabaseNode)
{
    TCurFile file;
    file.CurrentNodeFinger = QStringLiteral("{no such folder}");
    TMainView& view = Open(file);
    EXPECT_EQ(view.Lists().ActiveCollection(), &view.WorkingFile()->Passwords());
    EXPECT_EQ(view.Lists().SelectedFolderNode()->Data.Mode, vmNormal);
    // The stale fingerprint is dropped as well; an empty one stands for the database node.
    EXPECT_TRUE(view.CurFile().CurrentNodeFinger.isEmpty());
}

TEST_F(MainViewLists, TypeAndCategoryNodesKeepTheFolderShownBefore)
{
    m.File->Categories.Add(QStringLiteral("Money"));
    TCurFile file;
    file.CurrentNodeFinger = m.Bank->FingerPrint;
    TMainView& view = Open(file);
    for (TViewMode mode : {vmTypes, vmCategories}) {
        TFolderTreeNode* node = view.Lists().FindNodeByViewMode(mode);
        view.Lists().FoldersTree()->setExpanded(view.Lists().FolderTreeModel().IndexOf(node), true);
        ASSERT_GT(node->ChildCount(), 0);
        view.Lists().FoldersTree()->setCurrentIndex(view.Lists().FolderTreeModel().IndexOf(node->Child(0)));
        EXPECT_EQ(view.Lists().CurrentListMode, mode);
        // The remembered folder must survive, since a type or category node is not a folder that
        // could be restored from a fingerprint.
        EXPECT_EQ(view.CurFile().CurrentNodeFinger, m.Bank->FingerPrint);
    }
}

TEST_F(MainViewLists, TheTypesNodeOffersOnlyTheEnabledTypes)
{
    // One bit per entry type, at the position of its number, so this mask enables a single type.
    m.File->InfoClasses = 1u << icPassword;
    TMainView& view = Open();
    TFolderTreeNode* types = view.Lists().FindNodeByViewMode(vmTypes);
    view.Lists().FoldersTree()->setExpanded(view.Lists().FolderTreeModel().IndexOf(types), true);
    ASSERT_EQ(types->ChildCount(), 1);
    EXPECT_EQ(types->Child(0)->Data.InfoClass, icPassword);
}

TEST_F(MainViewLists, GroupingByCategoryListsEntriesWithoutOneButTheCategoriesNodeDoesNot)
{
    ProgramOptions.GroupMode = 2;
    TMainView& view = Open();
    view.ListContents().vtEntriesHeaderClick(2);
    // Both folders and Alpha have no category and share the first group. Within a group column 2
    // sorts as usual, folders first.
    EXPECT_EQ(Rows(), (QStringList{"[(No Category)]", "Bank", "Zulu", "Alpha", "[Home]", "beta"}));

    view.Lists().FoldersTree()->setCurrentIndex(
        view.Lists().FolderTreeModel().IndexOf(view.Lists().FindNodeByViewMode(vmCategories)));
    // This node covers the whole database, so card appears although it lies inside Bank, and
    // folders are left out.
    EXPECT_EQ(Rows(), (QStringList{"[Home]", "beta", "[Money]", "card"}));
}

TEST_F(MainViewLists, FavouritesInListOrderByPositionAndAMissingOneDropsSilently)
{
    // The unknown fingerprint stands between two good ones, so dropping it moves beta from the
    // third place to the second, as column 3 shows below.
    m.File->Favorites = {m.Card->FingerPrint, QStringLiteral("{gone}"), m.Beta->FingerPrint};
    TMainView& view = Open();
    view.ListContents().ShowFavoritesNode();
    view.ListContents().vtEntriesHeaderClick(3);
    EXPECT_EQ(Rows(), (QStringList{"card", "beta"}));
    EXPECT_EQ(Cell(m.Beta, 3), "2");
    EXPECT_EQ(view.WorkingFile()->Favorites, (QStringList{m.Card->FingerPrint, m.Beta->FingerPrint}));
    // The list was shortened while being shown, yet merely looking at the favourites must not make
    // the database count as changed.
    EXPECT_FALSE(view.WorkingFile()->Modified);
    EXPECT_FALSE(view.Modified());
}

TEST_F(MainViewLists, FavouritesRefilledKeepTheSelectedRow)
{
    m.File->Favorites = {m.Card->FingerPrint, m.Beta->FingerPrint};
    TMainView& view = Open();
    view.ListContents().ShowFavoritesNode();
    view.Lists().SelectEntryRow(m.Beta);
    ASSERT_EQ(view.Lists().SelectedListItems(), std::vector<TInfo2Item*>{m.Beta});

    // Fills the list again, so the selection has to be found anew by entry rather than kept by
    // row.
    view.ListContents().PopulateFavorites();
    EXPECT_EQ(view.Lists().SelectedListItems(), std::vector<TInfo2Item*>{m.Beta});
    view.Lists().ShowFolder(view.Lists().FindNodeByViewMode(vmFavorites));
    EXPECT_EQ(view.Lists().SelectedListItems(), std::vector<TInfo2Item*>{m.Beta})
        << "inside the folder switch's update";

    // With beta gone, a selection restored by row number could land on another entry; it has to
    // end up empty instead.
    view.WorkingFile()->Favorites = {m.Card->FingerPrint};
    view.ListContents().PopulateFavorites();
    EXPECT_TRUE(view.Lists().SelectedListItems().empty()) << "a row no longer listed is not selected";
}

TEST_F(MainViewLists, SearchCoversTheDatabaseButNotTheRecycleBinAndListsMatchingFolders)
{
    ProgramOptions.GroupMode = 0;
    m.Zulu->SubItems().AddNewItem(icPassword)->ID = QStringLiteral("Zulu mail");
    // Created at the top level and then moved, so a matching name exists in the bin that the first
    // search must not find.
    TFixture::Entry(m.File->Passwords(), "Zulu trash", "")->MoveTo(m.File->TrashCan());
    TMainView& view = Open();
    Search(QStringLiteral("Zulu"));
    EXPECT_EQ(view.Lists().CurrentListMode, vmSearch);
    EXPECT_EQ(Rows(), (QStringList{"Zulu", "Zulu mail"}));

    // The search takes its scope from the node selected beforehand: from the bin it finds only
    // what lies in the bin.
    view.Lists().FoldersTree()->setCurrentIndex(
        view.Lists().FolderTreeModel().IndexOf(view.Lists().FindNodeByViewMode(vmTrash)));
    Search(QStringLiteral("Zulu"));
    EXPECT_EQ(Rows(), (QStringList{"Zulu trash"}));
    EXPECT_FALSE(view.Lists().EntriesList()->isColumnHidden(13));
    EXPECT_EQ(view.Lists().EntryListModel().headerData(13, Qt::Horizontal).toString(), "Location");

    // Leaves the search and returns to the node shown before it. Column 13 stays visible there,
    // but under another heading.
    view.QuickSearch().edtSearchRightButtonClick();
    EXPECT_EQ(view.Lists().CurrentListMode, vmTrash);
    EXPECT_EQ(view.Lists().EntryListModel().headerData(13, Qt::Horizontal).toString(), "Original location");
    view.Lists().FoldersTree()->setCurrentIndex(
        view.Lists().FolderTreeModel().IndexOf(view.Lists().FindFolderNodeByFingerprint(QString())));
    EXPECT_TRUE(view.Lists().EntriesList()->isColumnHidden(13));
}

TEST_F(MainViewLists, TypingWaitsForTheDelayAndADelayOfZeroWaitsForEnter)
{
    ProgramOptions.SearchDelay = 0;
    TMainView& view = Open();
    view.QuickSearch().SearchBox()->setText(QStringLiteral("card"));
    view.QuickSearch().edtSearchChange(true);
    EXPECT_FALSE(view.QuickSearch().SearchTimer()->isActive());
    // The four items of the top level, which shows that the changed text has not started a search.
    EXPECT_EQ(view.ListContents().FTotal, 4) << "the folder listing stays";
    view.QuickSearch().edtSearchKeyUp(Qt::Key_Return);
    EXPECT_EQ(Rows(), QStringList{"card"});

    ProgramOptions.SearchDelay = 150;
    view.QuickSearch().SearchBox()->setText(QStringLiteral("beta"));
    view.QuickSearch().edtSearchChange(true);
    EXPECT_TRUE(view.QuickSearch().SearchTimer()->isActive());
    EXPECT_EQ(view.QuickSearch().SearchTimer()->interval(), 150);
    // Still the earlier result: the new text only started the timer.
    EXPECT_EQ(Rows(), QStringList{"card"});
    // Called directly, so the test neither waits 150 ms nor depends on an event loop.
    view.QuickSearch().TimerSearchTimer();
    EXPECT_FALSE(view.QuickSearch().SearchTimer()->isActive());
    EXPECT_EQ(Rows(), QStringList{"beta"});
}

TEST_F(MainViewLists, EscapeStopsFirstAndClearsTheSecondTimeAndCursorDownGoesToTheList)
{
    // Without grouping, row 0 is a real entry, which the check after the Down key relies on.
    ProgramOptions.GroupMode = 0;
    TMainView& view = Open();
    m_tab->show();
    Search(QStringLiteral("a"));
    const int found = view.ListContents().FTotal;
    ASSERT_GT(found, 0);

    // The first Escape only raises the abort flag and keeps text and results; the second clears
    // the box and returns to the folder.
    view.QuickSearch().edtSearchKeyUp(Qt::Key_Escape);
    EXPECT_TRUE(view.QuickSearch().FAbortSearch);
    EXPECT_EQ(view.QuickSearch().SearchBox()->text(), "a");
    view.QuickSearch().edtSearchKeyUp(Qt::Key_Escape);
    EXPECT_TRUE(view.QuickSearch().SearchBox()->text().isEmpty());
    EXPECT_EQ(view.Lists().CurrentListMode, vmNormal);

    Search(QStringLiteral("a"));
    view.QuickSearch().edtSearchKeyUp(Qt::Key_Down);
    EXPECT_EQ(view.Lists().SelectedListItems().size(), 1u);
    EXPECT_EQ(view.Lists().EntriesList()->currentIndex().row(), 0);
}

TEST_F(MainViewLists, IncrementalSearchFindsByPrefixAndTheTreeHonoursTheDepthLimit)
{
    ProgramOptions.GroupMode = 1;
    // Shares the prefix "ba" with Bank but lies one level deeper, so the depth limit decides
    // whether it can be found.
    TInfo2Item* backup = TFixture::Folder(m.Zulu->SubItems(), "Backup");
    TMainView& view = Open();
    view.Lists().EntriesList()->keyboardSearch(QStringLiteral("AL"));
    EXPECT_EQ(view.Lists().SelectedListItems(), std::vector<TInfo2Item*>{m.Alpha});

    ProgramOptions.DepthLimitedSearch = 1;
    view.Lists().FoldersTree()->keyboardSearch(QStringLiteral("ba"));
    EXPECT_EQ(view.Lists().SelectedFolderNode()->Data.Entries->Owner(), m.Bank);

    TViewFolderTreeModel& tree = view.Lists().FolderTreeModel();
    const QModelIndex top = tree.index(0, 0);
    EXPECT_TRUE(tree.match(top, Qt::DisplayRole, QStringLiteral("bac")).isEmpty()) << "Backup lies on the second level";
    // Zero lifts the limit, so the same prefix now reaches the second level.
    ProgramOptions.DepthLimitedSearch = 0;
    EXPECT_EQ(tree.match(top, Qt::DisplayRole, QStringLiteral("bac")),
              QModelIndexList{tree.IndexOf(view.Lists().FindFolderNode(&backup->SubItems()))});
    // The caption "Recycle Bin" begins with these letters, yet the bin is not offered as a match.
    EXPECT_TRUE(tree.match(top, Qt::DisplayRole, QStringLiteral("Rec")).isEmpty()) << "only real folders";
}

TEST_F(MainViewLists, TheColumnChooserLeavesOutTheFirstAndTheLocationColumn)
{
    TMainView& view = Open();
    QMenu menu;
    view.Frame().pmHeaderPopup(menu);
    const QList<QAction*> actions = menu.actions();
    // Columns 1 to 12, so the action at index i belongs to column i + 1; index 5 below is column
    // 6, the password.
    ASSERT_EQ(actions.size(), 12);
    EXPECT_EQ(actions.front()->text(), "Importance");
    EXPECT_EQ(actions.front()->data().toInt(), 1);
    EXPECT_EQ(actions.back()->data().toInt(), 12);
    QAction* password = actions[5];
    ASSERT_EQ(password->data().toInt(), 6);
    EXPECT_FALSE(password->isChecked());
    password->trigger();
    EXPECT_FALSE(view.Lists().EntriesList()->isColumnHidden(6));
}

TEST_F(MainViewLists, UsingAnEntryStampsItWithoutMarkingTheDatabaseModified)
{
    TMainView& view = Open();
    view.UseItem(m.Alpha);
    EXPECT_EQ(m.Alpha->UsageCount, 1);
    // The time comes from the clock of the test host, which makes an exact comparison possible.
    EXPECT_EQ(m.Alpha->LastAccessed, m_host.Clock);
    EXPECT_FALSE(view.Modified());
    EXPECT_FALSE(view.WorkingFile()->Modified);
}

TEST_F(MainViewLists, ARebuildKeepsExpandedFoldersAndOrdersThemByTheTreeSortOption)
{
    // Gives Bank a child, as a tree view shows a node without children as a leaf with nothing to
    // expand.
    TFixture::Folder(m.Bank->SubItems(), "Loans");
    ProgramOptions.TreeSort = 0;
    TMainView& view = Open();
    const auto folderNames = [&] {
        QStringList names;
        const TFolderTreeNode* root = view.Lists().FindFolderNodeByFingerprint(QString());
        for (int row = 0; row < root->ChildCount(); ++row)
            names << root->Child(row)->Data.Entries->Owner()->ID;
        return names;
    };
    EXPECT_EQ(folderNames(), (QStringList{"Zulu", "Bank"})) << "by position";

    view.Lists().FoldersTree()->setExpanded(
        view.Lists().FolderTreeModel().IndexOf(view.Lists().FindFolderNode(&m.Bank->SubItems())), true);
    ProgramOptions.TreeSort = 1;
    view.BuildTree();
    EXPECT_EQ(folderNames(), (QStringList{"Bank", "Zulu"})) << "by name";
    // Looked up again after the rebuild, because an index taken before it may no longer be valid.
    const QModelIndex bank = view.Lists().FolderTreeModel().IndexOf(view.Lists().FindFolderNode(&m.Bank->SubItems()));
    EXPECT_TRUE(view.Lists().FoldersTree()->isExpanded(bank));
    EXPECT_FALSE(view.Lists().FoldersTree()->isExpanded(
        view.Lists().FolderTreeModel().IndexOf(view.Lists().FindFolderNode(&m.Zulu->SubItems()))));
    EXPECT_FALSE(ProgramOptions.FileWasClosed);
}

struct TImageCase
{
    const char* Name;
    // 0 is high, 1 medium and 2 low, as the cases below show.
    int Importance;
    bool Expired;
    int Expected;
};

class EntryImportanceImage : public ::testing::TestWithParam<TImageCase>
{};

TEST_P(EntryImportanceImage, ExpiryWinsOverImportanceAndMediumShowsNone)
{
    TInfo2Items items;
    TInfo2Item* entry = items.AddNewItem(icPassword);
    entry->Importance = GetParam().Importance;
    // 1000 serves as a date already past, while kNoExpiry marks an entry that does not expire.
    entry->EDate = GetParam().Expired ? 1000 : kNoExpiry;
    EXPECT_EQ(EntryCellImage({entry, 0, {}}, 1), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryImportanceImage,
                         ::testing::Values(TImageCase{"High", 0, false, kHighImportanceImage},
                                           TImageCase{"Medium", 1, false, -1},
                                           TImageCase{"Low", 2, false, kLowImportanceImage},
                                           TImageCase{"ExpiredHigh", 0, true, kExpiredImage},
                                           TImageCase{"ExpiredMedium", 1, true, kExpiredImage}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainViewLists, ARemovedRowTakesItsEmptyGroupAlongAndKeepsTheSelectionOnTheOthers)
{
    ProgramOptions.GroupMode = 2;
    TMainView& view = Open();
    view.ListContents().vtEntriesHeaderClick(2);
    TEntryListModel& list = view.Lists().EntryListModel();
    view.Lists().EntriesList()->selectionModel()->select(list.IndexOf(list.FindEntry(m.Alpha)),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Follows its row while others are removed, but a model reset would invalidate it. The check
    // further down therefore also proves that rows are taken out one by one.
    QPersistentModelIndex alpha(list.IndexOf(list.FindEntry(m.Alpha)));

    // beta was the only entry under "[Home]", so the grouping row must go with it.
    view.ListContents().RemoveEntryRow(m.Beta);
    EXPECT_EQ(Rows(), (QStringList{"[(No Category)]", "Bank", "Zulu", "Alpha"}));
    view.ListContents().RemoveEntryRow(m.Bank);
    EXPECT_EQ(Rows(), (QStringList{"[(No Category)]", "Zulu", "Alpha"}));
    EXPECT_EQ(list.RowOf(alpha)->Data.Entry, m.Alpha);
    EXPECT_EQ(view.Lists().SelectedListItems(), std::vector<TInfo2Item*>{m.Alpha});
    // Counts Zulu and Alpha but not the grouping row above them.
    EXPECT_EQ(view.ListContents().FTotal, 2);
}

class MainViewRename : public MainViewLists
{
protected:
    bool Rename(TMainView& view, const QString& text)
    {
        const QModelIndex index =
            view.Lists().FolderTreeModel().IndexOf(view.Lists().FindFolderNode(&m.Bank->SubItems()));
        // Uses the model's edit path, the one a tree view takes when a name is typed in place.
        return view.Lists().FolderTreeModel().setData(index, text);
    }
};

TEST_F(MainViewRename, BlanksAreRefusedAndTheSameNameChangesNothingButTheStamp)
{
    TMainView& view = Open();
    // Kept across the renames: they change the text of the node but not its place, so the index
    // still reads the new name at the end.
    const QModelIndex bank = view.Lists().FolderTreeModel().IndexOf(view.Lists().FindFolderNode(&m.Bank->SubItems()));
    EXPECT_TRUE(view.Lists().FolderTreeModel().flags(bank) & Qt::ItemIsEditable);
    EXPECT_FALSE(view.Lists().FolderTreeModel().flags(view.Lists().FolderTreeModel().IndexOf(
                     view.Lists().FindFolderNode(&view.WorkingFile()->Passwords()))) &
                 Qt::ItemIsEditable)
        << "the database node is not renamed in place";

    EXPECT_FALSE(Rename(view, QStringLiteral("   ")));
    EXPECT_EQ(m.Bank->ID, "Bank");
    EXPECT_FALSE(view.Modified());

    // An old stamp, so that the update made by renaming to the same name becomes visible.
    m.Bank->AssignCDate(1);
    EXPECT_TRUE(Rename(view, QStringLiteral("Bank")));
    EXPECT_FALSE(view.Modified());
    EXPECT_EQ(m.Bank->CDate(), m_host.Clock);

    EXPECT_TRUE(Rename(view, QStringLiteral(" Savings ")));
    EXPECT_EQ(m.Bank->ID, " Savings ") << "kept as typed";
    EXPECT_TRUE(view.Modified());
    // The tree trims the blanks for display only; the stored name keeps them.
    EXPECT_EQ(bank.data().toString(), "Savings");
}

TEST_F(MainViewLists, WithoutSectionMainTheDesignLayoutComesBack)
{
    TMainView& view = Open();
    TSVIniFile settings(m_dir.File(QStringLiteral("empty.ini")));
    view.Frame().LoadLayout(settings);
    QHeaderView* header = view.Lists().EntriesList()->header();
    // Each view mode has a sort column of its own; favourites start with 12, the others with 1.
    for (int mode = 0; mode < kViewModes; ++mode)
        EXPECT_EQ(view.ListContents().SortColumns()[static_cast<std::size_t>(mode)], mode == vmFavorites ? 12 : 1)
            << mode;
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(header->sectionSize(2), 100);
    EXPECT_EQ(header->sectionSize(8), 147);
    EXPECT_TRUE(header->isSectionHidden(6)) << "the password column starts hidden";
    EXPECT_EQ(header->visualIndex(5), 5);

    view.Frame().SaveLayout(settings);
    // The fallback of 0 differs from the expected size, so a value that was not written would
    // show.
    EXPECT_EQ(settings.ReadInteger("Main", "Details", 0), 346);
    EXPECT_EQ(settings.ReadInteger("Main", "Navigation", 0), 265);
}

TEST_F(MainViewLists, TheLayoutRoundTripsButFixedColumnsKeepTheirDesignWidth)
{
    TMainView& view = Open();
    TSVIniFile settings(m_dir.File(QStringLiteral("layout.ini")));
    // In these keys wm is a width, pm a position and vm the visibility of the column whose number
    // follows; sdm 1 means descending, and sc0 is the sort column of the normal mode.
    settings.WriteInteger("Main", "wm0", 200);
    settings.WriteInteger("Main", "wm1", 200);
    settings.WriteInteger("Main", "wm4", 222);
    // Columns 4 and 2 trade places, so both positions must be applied for the header to end up
    // right.
    settings.WriteInteger("Main", "pm4", 2);
    settings.WriteInteger("Main", "pm2", 4);
    settings.WriteBool("Main", "vm6", true);
    settings.WriteInteger("Main", "sdm", 1);
    settings.WriteInteger("Main", "sc0", 8);
    view.Frame().LoadLayout(settings);

    QHeaderView* header = view.Lists().EntriesList()->header();
    // The stored 200 is ignored, since the first two columns have a fixed width; for the same
    // reason it is not saved again below.
    EXPECT_EQ(header->sectionSize(0), 29);
    EXPECT_EQ(header->sectionSize(1), 29);
    EXPECT_EQ(header->sectionSize(4), 222);
    EXPECT_EQ(header->visualIndex(4), 2);
    EXPECT_EQ(header->visualIndex(2), 4);
    EXPECT_FALSE(header->isSectionHidden(6));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(view.ListContents().SortColumns()[vmNormal], 8);

    // A second, fresh file, so the values read from it can only come from SaveLayout and not from
    // the settings written above.
    TSVIniFile saved(m_dir.File(QStringLiteral("saved.ini")));
    view.Frame().SaveLayout(saved);
    EXPECT_FALSE(saved.ValueExists("Main", "wm0"));
    EXPECT_EQ(saved.ReadInteger("Main", "wm4", 0), 222);
    EXPECT_EQ(saved.ReadInteger("Main", "pm4", 0), 2);
    EXPECT_EQ(saved.ReadInteger("Main", "sdm", 0), 1);
    EXPECT_EQ(saved.ReadInteger("Main", "sc0", 0), 8);
    EXPECT_TRUE(saved.ReadBool("Main", "vm6", false));
}

TEST_F(MainViewLists, AnExpiredRowIsGreyAndAGroupingRowSemibold)
{
    ProgramOptions.GroupMode = 1;
    // The expired entry has to stay in the list, or there would be no row whose colour could be
    // read.
    ProgramOptions.HideExpiredList = false;
    m.Alpha->EDate = 1000;
    TMainView& view = Open();
    TEntryListModel& list = view.Lists().EntryListModel();
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);

    for (int column : {2, 5, 8})
        EXPECT_EQ(list.IndexOf(list.FindEntry(m.Alpha), column).data(Qt::ForegroundRole).value<QColor>(), grey);
    // An invalid value leaves the colour to the view's own palette, so an ordinary row follows the
    // theme.
    EXPECT_FALSE(list.IndexOf(list.FindEntry(m.Beta), 2).data(Qt::ForegroundRole).isValid());

    // With grouping on, an entry row hangs below its grouping row, which is reached through the
    // parent.
    const TEntryListModel::TRow* group = list.FindEntry(m.Beta)->Parent;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(list.IndexOf(group, 2).data(Qt::FontRole).value<QFont>().weight(), QFont::DemiBold);
    EXPECT_FALSE(list.IndexOf(list.FindEntry(m.Beta), 2).data(Qt::FontRole).isValid());
}

TEST_F(MainViewLists, UpdatingANodeRepaintsItsRowAlone)
{
    TMainView& view = Open();
    TEntryListModel& list = view.Lists().EntryListModel();
    // Connected after Open, so the signals from the first filling of the list are not counted.
    QSignalSpy rows(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);

    view.Lists().UpdateNodeEntry(m.Alpha);
    ASSERT_EQ(rows.count(), 1);
    // The signal carries the top left and the bottom right index; both must lie in Alpha's row and
    // together span every column.
    const QModelIndex first = rows[0][0].value<QModelIndex>();
    const QModelIndex last = rows[0][1].value<QModelIndex>();
    EXPECT_EQ(list.RowOf(first), list.FindEntry(m.Alpha));
    EXPECT_EQ(list.RowOf(last), list.FindEntry(m.Alpha));
    EXPECT_EQ(first.column(), 0);
    EXPECT_EQ(last.column(), kEntryListColumns - 1);

    view.Lists().UpdateNodeEntry(m.Card); // in a folder not shown
    EXPECT_EQ(rows.count(), 1);
    // Refilling the whole list would also show the new text, but a reset loses selection and
    // scroll position, so none may occur.
    EXPECT_EQ(resets.count(), 0);

    QSignalSpy nodes(&view.Lists().FolderTreeModel(), &QAbstractItemModel::dataChanged);
    view.Lists().UpdateNodeFolder(&m.Bank->SubItems());
    ASSERT_EQ(nodes.count(), 1);
    EXPECT_EQ(view.Lists().FolderTreeModel().NodeOf(nodes[0][0].value<QModelIndex>()),
              view.Lists().FindFolderNode(&m.Bank->SubItems()));
}

} // namespace
} // namespace sv
