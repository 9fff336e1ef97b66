/*
 * Tests the menus and commands for an entry's TANs, and the command that opens the folder of a
 * search result. A test usually fills a list with AddTANs, selects the entry and calls
 * UpdateMenuItems, which builds the active-TAN menu and sets the command captions. It then
 * triggers a menu item or command and checks the list, the captions and whether the view counts as
 * modified. List indices start at 0, while the captions count from 1.
 */
#include "tests/view/menus/MenuFixture.h"

#include "services/neighbours/FeatureNotAvailable.h"
#include "view/commands/TanCommands.h"
#include "view/commands/ViewCommands.h"
#include "view/lists/ViewLists.h"
#include "view/lists/ViewQuickSearch.h"

#include <QLineEdit>

#include <vector>

namespace sv {
namespace {

using test::ViewMenusFixture;

// The unused TANs of the active-TAN menu by column: one sub-menu per column, or the TANs themselves
// when one column holds them all.
std::vector<QStringList> Columns(const QMenu& menu)
{
    // A sub-menu opens a new column, while a plain item joins the last one or starts the first. A
    // menu of 20 plain items thus gives one column of 20.
    std::vector<QStringList> columns;
    for (const QAction* item : menu.actions()) {
        if (const QMenu* column = item->menu())
            columns.push_back(ViewMenusFixture::Captions(*column));
        else if (columns.empty())
            columns.push_back({item->text()});
        else
            columns.back() << item->text();
    }
    return columns;
}

struct TColumnCase
{
    int Count;
    int Used;
    std::vector<int> Sizes;
    const char* First;
};

class TANColumns : public ViewMenusFixture, public ::testing::WithParamInterface<TColumnCase>
{};

// Columns follow positions in the full list, not the number of unused TANs. With 45 TANs and 25
// used, the first column has nothing left and is dropped, positions 26 to 40 give 15 items and 41
// to 45 give 5. Counting unused TANs alone would give a single column of 20.
TEST_P(TANColumns, AColumnStartsAtEveryTwentiethListPosition)
{
    OpenWithCommands();
    TInfo2Item* entry =
        AddTANs(*AddItem(Database().Passwords(), QStringLiteral("Bank")), GetParam().Count, GetParam().Used);
    SelectFolder(&Database().Passwords(), {entry});
    m_view->Menus().UpdateMenuItems();

    const std::vector<QStringList> columns = Columns(m_view->Menus().ActiveTANMenu());
    // Must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(columns.size(), GetParam().Sizes.size());
    for (std::size_t column = 0; column < columns.size(); ++column)
        EXPECT_EQ(columns[column].size(), GetParam().Sizes[column]) << "column " << column;
    EXPECT_EQ(columns.front().value(0), QString::fromLatin1(GetParam().First));
    EXPECT_TRUE(MenuItem("miTANs2")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Lists, TANColumns,
                         ::testing::Values(TColumnCase{45, 0, {20, 20, 5}, "TAN #1"},
                                           TColumnCase{20, 0, {20}, "TAN #1"},
                                           // Used TANs keep their places: the second column still starts at 21.
                                           TColumnCase{45, 25, {15, 5}, "TAN #26"},
                                           TColumnCase{25, 5, {15, 5}, "TAN #6"}));

TEST_F(ViewMenusFixture, AnEntryWithoutUnusedTANsOffersNoTANMenu)
{
    OpenWithCommands();
    // Both TANs are used, so the list is not empty but has none left to offer.
    TInfo2Item* entry = AddTANs(*AddItem(Database().Passwords(), QStringLiteral("Bank")), 2, 2);
    SelectFolder(&Database().Passwords(), {entry});
    m_view->Menus().UpdateMenuItems();
    EXPECT_TRUE(m_view->Menus().ActiveTANMenu().actions().isEmpty());
    EXPECT_FALSE(MenuItem("miTANs2")->isVisible());
    EXPECT_FALSE(Command("acCopyTAN")->isEnabled());
    EXPECT_FALSE(Command("acMarkTANasUsed")->isEnabled());
    EXPECT_EQ(Command("acEditTAN")->text(), QStringLiteral("Edit TAN N/A"));
}

TEST_F(ViewMenusFixture, ChoosingATANItemMakesItActiveAndRebuildsTheMenus)
{
    OpenWithCommands();
    TInfo2Item* entry = AddTANs(*AddItem(Database().Passwords(), QStringLiteral("Bank")), 4);
    SelectFolder(&Database().Passwords(), {entry});
    m_view->Menus().UpdateMenuItems();
    // No TAN has been chosen yet, so the caption names the first unused one.
    EXPECT_EQ(Command("acCopyTAN")->text(), QStringLiteral("Copy TAN #1 to clipboard"));

    // Index 2 is TAN #3; triggering the item stands for the user's click.
    m_view->Menus().ActiveTANMenu().actions().at(2)->trigger();

    EXPECT_EQ(entry->TANs().ActiveTAN(), entry->TANs()[2]);
    // Read again after the trigger, because the choice rebuilds the menu and the earlier items may
    // be gone.
    const QList<QAction*> items = m_view->Menus().ActiveTANMenu().actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_EQ(m_view->Menus().ActiveTANMenu().title(), QStringLiteral("Active TAN (#3)"));
    EXPECT_EQ(Command("acCopyTAN")->text(), QStringLiteral("Copy TAN #3 to clipboard"));
    EXPECT_EQ(Command("acMarkTANasUsed")->text(), QStringLiteral("Mark TAN #3 as used"));
}

// The menu is built for the first entry and not updated after the selection moves to the second.
// The stale item must then change neither entry, or a choice meant for one list would land in
// another.
TEST_F(ViewMenusFixture, AnItemChosenAfterTheFocusMovedChangesNoEntry)
{
    OpenWithCommands();
    TInfo2Item* first = AddTANs(*AddItem(Database().Passwords(), QStringLiteral("Bank")), 3);
    TInfo2Item* second = AddTANs(*AddItem(Database().Passwords(), QStringLiteral("Broker")), 3);
    SelectFolder(&Database().Passwords(), {first});
    m_view->Menus().UpdateMenuItems();
    QAction* third = m_view->Menus().ActiveTANMenu().actions().at(2);
    SelectFolder(&Database().Passwords(), {second});
    third->trigger();
    EXPECT_EQ(first->TANs().ActiveTAN(), nullptr);
    EXPECT_EQ(second->TANs().ActiveTAN(), nullptr);
}

// Chosen, Marked and NextActive are indices from 0, while UsedBefore is a number of TANs counted
// from the start of the list.
struct TMarkCase
{
    int UsedBefore;
    int Chosen; // -1: none chosen
    int Marked;
    int NextActive;
};

class MarkTANUsed : public ViewMenusFixture, public ::testing::WithParamInterface<TMarkCase>
{};

// In the first case TAN 0 is used and none is chosen, so index 1 is marked and index 2 comes next,
// shown as #3. In the second, index 2 was chosen and is marked, and the next is index 0, shown as
// #1.
TEST_P(MarkTANUsed, StampsTheActiveTANAndMovesToTheNextUnused)
{
    OpenWithCommands();
    TInfo2Item* entry = AddTANs(*AddItem(Database().Passwords(), QStringLiteral("Bank")), 4, GetParam().UsedBefore);
    if (GetParam().Chosen >= 0)
        entry->TANs().SetActiveTAN(entry->TANs()[GetParam().Chosen]);
    SelectFolder(&Database().Passwords(), {entry});
    m_view->Menus().UpdateMenuItems();

    Command("acMarkTANasUsed")->trigger();

    EXPECT_EQ(entry->TANs()[GetParam().Marked]->Used, m_host.Clock);
    // The entry takes the same time as the TAN, so marking a TAN counts as a change to the entry.
    EXPECT_EQ(entry->CDate(), m_host.Clock);
    // ActiveTAN gives the explicit choice, which marking clears to null; GetActiveTAN then falls
    // back to the first unused TAN.
    EXPECT_EQ(entry->TANs().ActiveTAN(), nullptr);
    EXPECT_EQ(entry->TANs().GetActiveTAN(), entry->TANs()[GetParam().NextActive]);
    EXPECT_TRUE(m_view->Modified());
    EXPECT_EQ(Command("acCopyTAN")->text(),
              QStringLiteral("Copy TAN %1 to clipboard").arg(u'#' + entry->TANs()[GetParam().NextActive]->SNumber));
}

INSTANTIATE_TEST_SUITE_P(Lists, MarkTANUsed,
                         ::testing::Values(TMarkCase{1, -1, 1, 2},
                                           // A chosen TAN is marked and the first unused one follows it.
                                           TMarkCase{0, 2, 2, 0}));

TEST_F(ViewMenusFixture, AReadOnlyDatabaseKeepsItsTANsUnused)
{
    OpenWithCommands();
    // Set before the menus are updated, so the commands see a read-only database.
    m_view->CurFile().IsReadOnly = true;
    TInfo2Item* entry = AddTANs(*AddItem(Database().Passwords(), QStringLiteral("Bank")), 2);
    SelectFolder(&Database().Passwords(), {entry});
    m_view->Menus().UpdateMenuItems();
    // A disabled action ignores trigger, so the test holds whether the command is disabled or its
    // handler refuses.
    Command("acMarkTANasUsed")->trigger();
    // A value below 1 stands for an unused TAN.
    EXPECT_LT(entry->TANs()[0]->Used, 1);
    EXPECT_FALSE(m_view->Modified());
}

TEST_F(ViewMenusFixture, EditingTheActiveTANIntoAUsedOneMakesTheNextActive)
{
    OpenWithCommands();
    TInfo2Item* entry = AddTANs(*AddItem(Database().Passwords(), QStringLiteral("Bank")), 3);
    entry->TANs().SetActiveTAN(entry->TANs()[1]);
    SelectFolder(&Database().Passwords(), {entry});
    m_view->Menus().UpdateMenuItems();
    // Plays the user's edit: it sets the used mark, so the TAN can no longer stay the active one.
    m_dialogs->EditTAN = [](TTANItem& tan) { tan.Used = 45100; };

    Command("acEditTAN")->trigger();

    // Index 1 is reported as TAN 2, since the recorded call counts from 1.
    EXPECT_EQ(m_dialogs->Calls, QStringList{QStringLiteral("TAN:2")});
    EXPECT_EQ(m_dialogs->TANList, &entry->TANs()) << "the edit is checked against the entry's other TANs";
    EXPECT_EQ(entry->TANs().ActiveTAN(), nullptr);
    EXPECT_EQ(entry->CDate(), m_host.Clock);
    EXPECT_TRUE(m_view->Modified());
}

// Cancelling leaves the view unmodified. An edit of the comment alone does modify it, but the TAN
// is still unused and so remains the chosen one.
TEST_F(ViewMenusFixture, ACancelledOrUnchangedTANEditKeepsTheActiveTAN)
{
    OpenWithCommands();
    TInfo2Item* entry = AddTANs(*AddItem(Database().Passwords(), QStringLiteral("Bank")), 3);
    entry->TANs().SetActiveTAN(entry->TANs()[1]);
    SelectFolder(&Database().Passwords(), {entry});

    m_dialogs->Answer = false;
    // Passing true asks for the TAN to be edited as used, which the recorded call shows by its
    // ending.
    m_view->EditActiveTAN(entry, true);
    EXPECT_EQ(m_dialogs->Calls, QStringList{QStringLiteral("TAN:2:used")});
    EXPECT_FALSE(m_view->Modified());

    m_dialogs->Answer = true;
    m_dialogs->EditTAN = [](TTANItem& tan) { tan.Comment = QStringLiteral("rent"); };
    m_view->EditActiveTAN(entry, false);
    EXPECT_EQ(entry->TANs().ActiveTAN(), entry->TANs()[1]);
    EXPECT_TRUE(m_view->Modified());
}

TEST_F(ViewMenusFixture, TheStandInTANEditorSaysItIsNotAvailableAndChangesNothing)
{
    test::TScopedInstall<IEntryDialogs> standIns(SetEntryDialogs, nullptr);
    OpenWithCommands();
    TInfo2Item* entry = AddTANs(*AddItem(Database().Passwords(), QStringLiteral("Bank")), 2);
    m_view->EditActiveTAN(entry, true);
    // Stops the test when no box was shown, since the next line reads the first one.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Text, kFeatureNotAvailable);
    EXPECT_LT(entry->TANs()[0]->Used, 1);
    EXPECT_FALSE(m_view->Modified());
}

TEST_F(ViewMenusFixture, OpenContainingFolderLocatesTheFirstSearchResult)
{
    OpenWithCommands();
    TInfo2Item* folder = AddItem(Database().Passwords(), QStringLiteral("Work"), true);
    AddItem(folder->SubItems(), QStringLiteral("Other"));
    TInfo2Item* found = AddItem(folder->SubItems(), QStringLiteral("Mail account"));
    // The search starts from the database folder, so the later change to Work can only come from
    // the command.
    SelectFolder(&Database().Passwords());
    m_view->QuickSearch().SearchBox()->setText(QStringLiteral("mail"));
    // Setting the text is not enough for this test; the Return key runs the search and switches
    // the list to search mode.
    m_view->QuickSearch().edtSearchKeyUp(Qt::Key_Return);
    ASSERT_EQ(m_view->Lists().CurrentListMode, vmSearch);
    const TEntryListModel::TRow* row = m_view->Lists().EntryListModel().FindEntry(found);
    ASSERT_NE(row, nullptr);
    // The row is selected through the model because the command works on the selected search
    // result.
    m_view->Lists().EntriesList()->selectionModel()->select(m_view->Lists().EntryListModel().IndexOf(row),
                                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);

    m_view->Commands().Tans().acOpenPathExecute();

    EXPECT_EQ(m_view->Lists().CurrentListMode, vmNormal);
    EXPECT_EQ(m_view->Lists().ActiveCollection(), &folder->SubItems());
    EXPECT_EQ(m_view->Lists().SelectedListItems(), std::vector<TInfo2Item*>{found});
}

} // namespace
} // namespace sv
