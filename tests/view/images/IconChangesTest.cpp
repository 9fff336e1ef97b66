/*
 * Runs three commands of the main view, on an entry, on a folder and for a new entry, while a
 * scripted dialog adds a red custom icon each time. After each command the view's small image list
 * must have grown by one, and the first entry's row must draw the new picture.
 */
#include "tests/view/ViewChangesFixture.h"
#include "view/commands/EntryCommands.h"
#include "view/commands/FolderCommands.h"
#include "view/commands/ViewCommands.h"

#include "tests/view/images/CustomIcons.h"
#include "view/lists/ViewLists.h"

#include <QIcon>

namespace sv {
namespace {

using test::ViewChanges;

// A custom icon chosen in the entry or folder dialog is in the view's lists when the dialog closes.
TEST_F(ViewChanges, AnIconChosenInADialogShowsAtOnce)
{
    // Loads the standard pictures first, so that the counts below start from kEntryIcons.
    ASSERT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
    TMainView& view = Open();
    TInfo2Item* entry = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    TInfo2Item* folder = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    SelectFolder(&Database().Passwords(), {entry});
    ASSERT_EQ(view.imlMainSmall().Count(), kEntryIcons);

    // Each call adds one icon and gives the item the last index, so the three commands reach
    // kEntryIcons + 1, + 2 and + 3.
    m_dialogs->Edit = [this](TInfo2Item& item) {
        test::AddSolidIcon(Database().IconItems(), Qt::red);
        item.ImageCustom = true;
        item.ImageIndex = int(Database().IconItems().Count()) - 1;
    };
    view.Commands().Entries().acModifyExecute();
    ASSERT_EQ(view.imlMainSmall().Count(), kEntryIcons + 1);
    TEntryListModel& list = view.Lists().EntryListModel();
    const QImage shown =
        list.IndexOf(list.FindEntry(entry), 2).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    // The middle of the 16-pixel picture, away from edges that scaling could blend.
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::red));

    SelectFolder(&folder->SubItems());
    view.Commands().Folders().acGroupPropsExecute();
    EXPECT_EQ(view.imlMainSmall().Count(), kEntryIcons + 2);
    SelectFolder(&folder->SubItems());
    view.Commands().Entries().acAddExecute(icPassword);
    EXPECT_EQ(view.imlMainSmall().Count(), kEntryIcons + 3);
}

} // namespace
} // namespace sv
