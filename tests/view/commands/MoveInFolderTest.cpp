// The order commands' Move up and Move down over fakes of the interfaces the group sees, without a view.
#include "tests/view/commands/FakeCommandContext.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "view/commands/OrderCommands.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

// One row of the table behind MoveInFolder: the fixture's constructor builds the folder and the
// selection from it, Move runs the command, and the test compares the outcome with Order and
// Shown.
struct TMoveCase
{
    // Also becomes the last part of the generated test name, so it has to be unique among the
    // cases and made of letters, digits and underscores.
    const char* Name;
    // The folder's items, "+" before a folder's title (its title is the rest).
    QStringList Items;
    // The bare title, without the "+", because it is looked up after the constructor has stripped
    // that mark.
    const char* Selected;
    // Only the sign counts: a negative value moves up, and anything else, 0 included, moves down.
    int Direction;
    TViewMode Mode;
    QStringList Order;
    // What the lists are asked to show after the move; empty when nothing moved.
    QStringList Shown;
};

class MoveInFolder : public ::testing::TestWithParam<TMoveCase>
{
protected:
    MoveInFolder()
    {
        // m_commands has already been constructed when this body runs, so the database, the mode
        // and the selection reach the fakes only afterwards.
        m_fakes.Database.Database = &m_database;
        for (const QString& title : GetParam().Items) {
            TInfo2Item* item = m_database.Passwords().AddNewItem(icPassword);
            // The kind has to be set before the title, which depends on it: "+Work" becomes a
            // folder titled "Work", "Mail" an entry titled "Mail".
            item->IsGroup = title.startsWith(u'+');
            item->ID = item->IsGroup ? title.mid(1) : title;
        }
        m_fakes.Selection.Mode = GetParam().Mode;
        m_fakes.Selection.Selected = {Item(QString::fromLatin1(GetParam().Selected))};
    }

    // Returns the first item with that title, still owned by the database, so the titles within a
    // case must differ.
    TInfo2Item* Item(const QString& title)
    {
        for (TInfo2Item& item : m_database.Passwords())
            if (item.ID == title)
                return &item;
        return nullptr;
    }

    QStringList Order()
    {
        QStringList titles;
        for (const TInfo2Item& item : m_database.Passwords())
            titles << item.ID;
        return titles;
    }

    void Move()
    {
        if (GetParam().Direction < 0)
            m_commands.acMoveUpExecute();
        else
            m_commands.acMoveDownExecute();
    }

    TPassFile m_database;
    test::FakeCommandContext m_fakes;
    // Initialised from m_fakes, which therefore has to stay declared above it.
    TOrderCommands m_commands{m_fakes.Context()};
};

TEST_P(MoveInFolder, PassesItemsOfTheOtherKindAndShowsTheMovedOne)
{
    Move();
    EXPECT_EQ(Order(), GetParam().Order);
    EXPECT_EQ(m_fakes.Selection.Calls, GetParam().Shown);
    // A move that happened reports the change exactly once; a move that did not happen must leave
    // the database fake without a single call.
    const QStringList modified = GetParam().Shown.isEmpty() ? QStringList() : QStringList{"Modified:1"};
    EXPECT_EQ(m_fakes.Database.Calls, modified);
}

// A move goes to the place of the nearest item of the same kind. In the first case Mail at 0 skips
// the folder at 1 and lands at 2, behind Bank; in the third, Work at 3 skips two entries and lands
// at 0, before Home.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveInFolder,
    ::testing::Values(
        TMoveCase{"EntryDownPastAFolder",
                  {"Mail", "+Work", "Bank"},
                  "Mail",
                  1,
                  vmNormal,
                  {"Work", "Bank", "Mail"},
                  {"RefreshCurrentView", "SelectEntryRow:Mail"}},
        TMoveCase{"EntryUp",
                  {"Mail", "Bank"},
                  "Bank",
                  -1,
                  vmNormal,
                  {"Bank", "Mail"},
                  {"RefreshCurrentView", "SelectEntryRow:Bank"}},
        TMoveCase{"FolderUpPastEntriesRebuildsTheTree",
                  {"+Home", "Mail", "Bank", "+Work"},
                  "Work",
                  -1,
                  vmNormal,
                  {"Work", "Home", "Mail", "Bank"},
                  {"BuildTree", "SelectEntryRow:Work"}},
        TMoveCase{"FirstStaysFirst", {"Mail", "Bank"}, "Mail", -1, vmNormal, {"Mail", "Bank"}, {}},
        TMoveCase{"LastStaysLast", {"Mail", "+Work", "Bank"}, "Bank", 1, vmNormal, {"Mail", "Work", "Bank"}, {}},
        TMoveCase{"NothingInSearchResults", {"Mail", "Bank"}, "Mail", 1, vmSearch, {"Mail", "Bank"}, {}}),
    [](const ::testing::TestParamInfo<TMoveCase>& info) { return std::string(info.param.Name); });

TEST(MoveInFolderRefused, ADatabaseThatMayNotChangeKeepsItsOrderAndRaises)
{
    TPassFile database;
    test::FakeCommandContext fakes;
    fakes.Database.Database = &database;
    fakes.Database.Refusal = QStringLiteral("The database is read-only.");
    TInfo2Item* mail = database.Passwords().AddNewItem(icPassword);
    TInfo2Item* bank = database.Passwords().AddNewItem(icPassword);
    fakes.Selection.Selected = {mail};
    TOrderCommands commands(fakes.Context());
    EXPECT_THROW(commands.acMoveDownExecute(), ESVForbidden);
    // Compared by address, as these two items were given no titles.
    EXPECT_EQ(database.Passwords()[0], mail);
    EXPECT_EQ(database.Passwords()[1], bank);
    EXPECT_TRUE(fakes.Selection.Calls.isEmpty());
    EXPECT_TRUE(fakes.Database.Calls.isEmpty());
}

} // namespace
} // namespace sv
