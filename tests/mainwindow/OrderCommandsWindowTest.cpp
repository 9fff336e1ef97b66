// The order commands as the program's main window binds them to a signed-in view.
#include "tests/mainwindow/TwoDatabasesWindow.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "view/MainView.h"
#include "view/ViewChanges.h"

#include <QAction>

#include <gtest/gtest.h>

namespace sv {
namespace {

using OrderCommandsWindow = TwoDatabasesWindow;

TEST_F(OrderCommandsWindow, MoveDownAndUpReorderTheSelectedEntryInItsFolderAndMarkTheDatabase)
{
    TMainView& view = View(2);
    // With grouping off and sorting by number, the list follows the folder's own order, which is
    // the order the move commands change.
    for (const char* name : {"acGroupNone", "acByNumber"})
        view.ViewAction(name)->trigger();
    TInfo2Item& entry = EntryInFolder(view);
    TInfo2Items& folder = *entry.Collection();
    const qsizetype from = folder.IndexOf(&entry);
    qsizetype next = from + 1;
    // Subfolders share the collection with the entries and are skipped. With an entry at 0, a
    // group at 1 and an entry at 2, next becomes 2.
    while (next < folder.Count() && folder[next]->IsGroup)
        ++next;
    ASSERT_LT(next, folder.Count()) << "the fixture's folder holds a second entry";
    const TInfo2Item* follower = folder[next];
    SelectEntry(view, entry);
    ASSERT_FALSE(view.Modified());

    view.ViewAction("acMoveDown")->trigger();
    // The entry takes the index its follower had, and the follower moves in front of it. From 0
    // and 1 they change to 1 and 0, and moving up restores the first order.
    EXPECT_EQ(folder.IndexOf(&entry), next);
    EXPECT_LT(folder.IndexOf(follower), next);
    EXPECT_EQ(view.Changes().ActiveInfoItem(), &entry) << "the moved entry stays selected";
    EXPECT_TRUE(view.Modified());

    view.ViewAction("acMoveUp")->trigger();
    EXPECT_EQ(folder.IndexOf(&entry), from);
    EXPECT_EQ(view.Changes().ActiveInfoItem(), &entry);
}

} // namespace
} // namespace sv
