/*
 * Opens the search dialog from its two actions and checks which folder it starts in and what its
 * results do to the view. The steps inside the dialog are handed over beforehand and run once it
 * is open, since triggering the action returns only after the dialog has closed. The checks after
 * the trigger therefore see the finished outcome.
 */
#include "tests/view/ViewChangesFixture.h"

#include "tests/support/ModalDialogs.h"
#include "view/ViewActions.h"
#include "view/searchdialogs/SearchPassDialog.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace sv {
namespace {

using test::ViewChanges;

// Finds an action by its object name and names it in the failure message if it is not there.
QAction& ViewAction(TMainView& view, const char* name)
{
    auto* action = view.findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return *action;
}

TEST_F(ViewChanges, AdvancedSearchCoversTheDatabaseAndLocatesTheEntryItReturns)
{
    TMainView& view = Open();
    CreateDatabaseActions(view);
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    TInfo2Item* card = AddItem(bank->SubItems(), QStringLiteral("Card"));
    AddItem(Database().Passwords(), QStringLiteral("Mail"));
    SelectFolder(&Database().Passwords());
    // The top level is listed at this point, and the entry to be found lies one folder deeper, in
    // Bank.
    QAction& search = ViewAction(view, "acSearchAdvanced");
    EXPECT_EQ(search.shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));

    test::WhenModalOpens<TfrmSearchPass>([this](TfrmSearchPass& dialog) {
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("cbGroup"))->currentData().value<void*>(),
                  static_cast<void*>(&Database().Passwords()));
        // Written in lower case, it still has to find "Card".
        dialog.findChild<QLineEdit*>(QStringLiteral("edtDescription"))->setText(QStringLiteral("card"));
        dialog.bbnSearchClick();
        dialog.pmiOpenClick();
    });
    search.trigger();
    // Opening the result has to change the folder too: Card becomes the active entry and Bank the
    // active collection.
    EXPECT_EQ(view.Changes().ActiveInfoItem(), card);
    EXPECT_EQ(view.Changes().ActiveInfoItems(), &bank->SubItems());
}

TEST_F(ViewChanges, FolderSearchPreselectsTheListedFolderAndEditsMarkTheViewModified)
{
    TMainView& view = Open();
    CreateDatabaseActions(view);
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    AddItem(bank->SubItems(), QStringLiteral("Card"));
    AddItem(Database().Passwords(), QStringLiteral("Card at home"));
    SelectFolder(&bank->SubItems());

    // The search runs without a text, so the preselected folder alone limits it: Card in Bank is
    // found, "Card at home" on the top level is not, which leaves one result.
    test::WhenModalOpens<TfrmSearchPass>([this, bank](TfrmSearchPass& dialog) {
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("cbGroup"))->currentData().value<void*>(),
                  static_cast<void*>(&bank->SubItems()));
        dialog.bbnSearchClick();
        ASSERT_EQ(dialog.Results().size(), 1u);
        dialog.pmiModifyClick();
        // Modifying leaves the dialog open, so it has to be closed here for the trigger below to
        // return.
        dialog.findChild<QPushButton*>(QStringLiteral("bbnClose"))->click();
    });
    ViewAction(view, "acFolderSearch").trigger();
    EXPECT_EQ(m_dialogs->Calls, QStringList{QStringLiteral("Modify:Card")});
    EXPECT_TRUE(view.Modified());
}

} // namespace
} // namespace sv
