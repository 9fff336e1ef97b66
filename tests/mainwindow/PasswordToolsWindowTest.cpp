// The password tools as the user reaches them in the main window, with the program's dialogs installed.
#include "tests/mainwindow/ProgramToolDialogs.h"
#include "tests/mainwindow/TwoDatabasesWindow.h"

#include "ui_OldPasswords.h"
#include "ui_PartialPassword.h"
#include "ui_SearchDuplicates.h"
#include "ui_TopBar.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryDialogs.h"
#include "entries/PasswordToolDialogs.h"
#include "entries/dialogs/EntryDialogRoutines.h"
#include "entries/dialogs/NewModPasswd.h"
#include "mainwindow/MainWindowMenu.h"
#include "mainwindow/topbar/TopBar.h"
#include "services/neighbours/PasswordGenerators.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScopedInstall.h"
#include "tools/OldPasswords.h"
#include "tools/PartialPassword.h"
#include "tools/PasswordToolDialogs.h"
#include "tools/SearchDuplicates.h"
#include "view/MainView.h"
#include "view/lists/ViewLists.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Drives the partial password builder, the duplicate search and the clean-up through the main
// window's menus, keys and top bar. A test registers a handler with WhenModalOpens before it
// triggers the command, because the modal dialog holds the caller until the handler closes it. The
// handlers work the dialog's own widgets and leave what they saw in locals, which the test checks
// once the command has returned. The shared helpers prepare entries with known passwords and walk
// the menus by keyboard, while m_boxes collects message texts and supplies answers.
class PasswordToolsWindow : public TwoDatabasesWindow
{
protected:
    // The first entry with a password, as the current row of the view in front.
    TInfo2Item& SelectEntryWithPassword(TMainView& view)
    {
        TInfo2Item& entry = EntryInFolder(view);
        // The password is written before the entry is selected, so whatever reacts to the
        // selection already sees it. Its eight characters are the eight columns the builder tests
        // expect.
        entry.SetPass(QStringLiteral("pa55word"));
        SelectEntry(view, entry);
        return entry;
    }

    // The first two entries of the view's database, outside the recycle bin.
    static std::vector<TInfo2Item*> TwoEntries(TMainView& view)
    {
        std::vector<TInfo2Item*> entries;
        // A std::function, because the lambda has to call itself by name. The walk goes depth
        // first in list order, so an entry in an earlier folder comes before a later one at the
        // top.
        const std::function<void(TInfo2Items&)> walk = [&](TInfo2Items& items) {
            for (TInfo2Item& item : items) {
                // Folders are entered but not collected. Once two entries are found the walk still
                // runs to its end and adds nothing more.
                if (item.IsGroup)
                    walk(item.SubItems());
                else if (entries.size() < 2)
                    entries.push_back(&item);
            }
        };
        walk(view.WorkingFile()->Passwords());
        // EXPECT and not ASSERT, since a gtest ASSERT can only return from a void function. With
        // fewer entries the test is marked failed and goes on with the shorter vector.
        EXPECT_EQ(entries.size(), 2u);
        return entries;
    }

    // Opens the item's menu and walks down to it with the arrow keys, as a user without a mouse does, then
    // presses Return.
    static void ChooseWithKeys(QAction& item)
    {
        QMenu* menu = nullptr;
        // An action can be attached to other widgets besides menus, so the first associated object
        // that is a QMenu is taken.
        for (QObject* user : item.associatedObjects())
            if ((menu = qobject_cast<QMenu*>(user)) != nullptr)
                break;
        // This ASSERT leaves only the helper. The calling test goes on and fails again on the
        // flags its handler never set.
        ASSERT_NE(menu, nullptr);
        menu->popup(QPoint(0, 0));
        // At most one key press for each action of the menu. An item the arrow keys cannot reach
        // therefore ends the loop and fails the check below, where an open-ended loop would hang.
        for (qsizetype step = 0; step < menu->actions().size() && menu->activeAction() != &item; ++step)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_EQ(menu->activeAction(), &item);
        // The command runs inside this key press, so the call comes back only after the modal
        // dialog has been closed by its handler.
        QTest::keyClick(menu, Qt::Key_Return);
    }

    // The stand-ins come back for the tests that follow.
    test::TProgramToolDialogs m_programDialogs;
    test::TRecordingMessageBoxes m_boxes;
};

TEST_F(PasswordToolsWindow, EntryMenuPartialPasswordOpensTheBuilderForTheSelectedEntry)
{
    TMainView& view = View(2);
    SelectEntryWithPassword(view);
    QAction* item = m_window->Parts().Menu->MenuItem(QStringLiteral("miPartialPassword"));
    ASSERT_NE(item, nullptr);
    // The shortcut is read from the view's own action, while the menu item is checked for the key
    // as text after a tab in its caption.
    EXPECT_EQ(view.findChild<QAction*>(QStringLiteral("acPartialPassword"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    // The menu shows the key beside the caption, and the key opens the builder from the entry list.
    EXPECT_TRUE(item->text().endsWith(QStringLiteral("\tCtrl+Shift+P"))) << item->text().toStdString();
    int columns = 0;
    int opened = 0;
    // Shared by both ways of opening, so opened has to read 1 after the key and 2 after the menu.
    const auto close = [&](TfrmPartialPassword& builder) {
        ++opened;
        // All line edits under the dialog are counted, less the one that is no character column:
        // nine edits give 8 for the password "pa55word".
        columns = int(builder.findChildren<QLineEdit*>().size()) - 1;
        builder.Form().btnClose->click();
    };
    test::WhenModalOpens<TfrmPartialPassword>(close);
    QTest::keyClick(view.Lists().EntriesList(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(opened, 1);
    // The handler is registered again for the second opening, before the menu is used.
    test::WhenModalOpens<TfrmPartialPassword>(close);
    ChooseWithKeys(*item);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(columns, 8);
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'|').toStdString();
}

TEST_F(PasswordToolsWindow, TheTopBarsPartialPasswordButtonOpensTheBuilderForItsEntry)
{
    TMainView& view = View(2);
    TInfo2Item& entry = SelectEntryWithPassword(view);
    // The tab comes to the front before the window switches to top bar mode, and the bar is
    // fetched after the switch, when the cast has to find a TfrmTopBar.
    m_window->SelectFrame(m_window->ViewOfTab(2));
    m_window->TopBarMode();
    auto* bar = dynamic_cast<TfrmTopBar*>(m_window->TopBar());
    ASSERT_NE(bar, nullptr);
    bar->SetSelectedItem(&entry);
    // A disabled QAction ignores trigger(), so without this check a greyed action would show up
    // only as a wrong column count.
    ASSERT_TRUE(bar->Form().acPartialPassword->isEnabled());
    int columns = 0;
    test::WhenModalOpens<TfrmPartialPassword>([&](TfrmPartialPassword& builder) {
        columns = int(builder.findChildren<QLineEdit*>().size()) - 1;
        builder.Form().btnClose->click();
    });
    bar->Form().acPartialPassword->trigger();
    EXPECT_EQ(columns, 8);
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'|').toStdString();
}

TEST_F(PasswordToolsWindow, ToolsSearchDuplicatesOpensTheSearchOnTheDatabaseInFront)
{
    TMainView& view = View(2);
    // One password for two entries guarantees at least one group, whatever else the fixture holds.
    for (TInfo2Item* entry : TwoEntries(view))
        entry->SetPass(QStringLiteral("twin-pass"));
    QAction* item = m_window->Parts().Menu->MenuItem(QStringLiteral("miSearchDuplicates"));
    ASSERT_NE(item, nullptr);
    bool opened = false;
    test::WhenModalOpens<TfrmSearhDuplicates>([&](TfrmSearhDuplicates& form) {
        opened = true;
        // Both copies of the fixture stand in tab 1 and tab 2: only one database is searched, so each of
        // its entries with a password is in no group with itself.
        form.Form().chkPassword->click();
        form.Form().btnFind->click();
        ASSERT_GT(form.Form().lvPasswords->topLevelItemCount(), 0);
        for (int g = 0; g < form.Form().lvPasswords->topLevelItemCount(); ++g) {
            const QTreeWidgetItem* group = form.Form().lvPasswords->topLevelItem(g);
            // A group of one row would be an entry matched with itself, so two is the smallest
            // valid size.
            EXPECT_GE(group->childCount(), 2);
            // Each row shows its entry's picture, as the view's list does.
            for (int r = 0; r < group->childCount(); ++r)
                EXPECT_FALSE(group->child(r)->icon(0).isNull()) << group->child(r)->text(0).toStdString();
        }
        form.Form().btnClose->click();
    });
    ChooseWithKeys(*item);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(view.WorkingFile() == nullptr);
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'|').toStdString();
}

TEST_F(PasswordToolsWindow, ToolsCleanUpOpensTheCleanUpWithTheNotUsedFilterTicked)
{
    QAction* item = m_window->Parts().Menu->MenuItem(QStringLiteral("miCleanup"));
    ASSERT_NE(item, nullptr);
    bool notUsedTicked = false;
    test::WhenModalOpens<TfrmOldPasswords>([&](TfrmOldPasswords& form) {
        // Both boxes are folded into one flag that starts as false, so the test also fails when
        // the dialog never opens.
        notUsedTicked = form.Form().chkShowNotUsed->isChecked() && !form.Form().chkShowExpired->isChecked();
        form.Form().btnClose->click();
    });
    ChooseWithKeys(*item);
    EXPECT_TRUE(notUsedTicked);
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'|').toStdString();
}

TEST_F(PasswordToolsWindow, TheDuplicateSearchEditsInTheEntryDialogAndDeletesIntoTheRecycleBin)
{
    TMainView& view = View(2);
    const std::vector<TInfo2Item*> twins = TwoEntries(view);
    for (TInfo2Item* entry : twins) {
        entry->SetLogin(QStringLiteral("twin-user"));
        entry->SetPass(QStringLiteral("twin-pass"));
    }
    // Cleared after the twins are written. The editor below is cancelled, so a modified view at
    // the end has to come from the deletion.
    view.MarkModified(false);
    bool edited = false;
    int groupRows = 0;
    test::WhenModalOpens<TfrmSearhDuplicates>([&](TfrmSearhDuplicates& form) {
        form.Form().chkUserName->click();
        form.Form().chkPassword->click();
        form.Form().btnFind->click();
        QTreeWidgetItem* group = nullptr;
        // Other entries may form groups of their own, so the twins' group is picked by the start
        // of its caption.
        for (int g = 0; g < form.Form().lvPasswords->topLevelItemCount(); ++g)
            if (form.Form().lvPasswords->topLevelItem(g)->text(0).startsWith(QStringLiteral("Username: twin-user")))
                group = form.Form().lvPasswords->topLevelItem(g);
        // The form has to be closed on this path too, or the modal dialog would keep the test
        // waiting. That is why the failure is added by hand instead of with an ASSERT.
        if (group == nullptr) {
            ADD_FAILURE() << "no group of the twins";
            form.reject();
            return;
        }
        groupRows = group->childCount();
        group->child(0)->setSelected(true);
        // The editor opens from within the search dialog, so its handler is registered inside the
        // outer one, just before the click that needs it.
        test::WhenModalOpens<TfrmNewModPasswd>([&](TfrmNewModPasswd& editor) {
            edited = true;
            editor.reject();
        });
        form.Form().btnModify->click();
        // The second row joins the first, which is still selected, so a single Delete takes both
        // twins.
        group->child(1)->setSelected(true);
        // The answer is laid ready first, because the question is asked and answered inside the
        // click on Delete.
        m_boxes.Answer(true);
        form.Form().btnDelete->click();
        form.Form().btnClose->click();
    });
    m_window->Parts().Menu->MenuItem(QStringLiteral("miSearchDuplicates"))->trigger();
    EXPECT_EQ(groupRows, 2);
    EXPECT_TRUE(edited);
    // The pointers were taken before the deletion and are still used here: deleting moves the
    // entries into the trash collection and does not destroy them.
    for (TInfo2Item* entry : twins)
        EXPECT_TRUE(entry->Collection()->TopCollection().FIsTrash);
    EXPECT_TRUE(view.Modified());
    // Comparing the whole list also proves that one question covers both rows and that the
    // cancelled editor raised no message.
    EXPECT_EQ(m_boxes.Texts(), QStringList{"Do you want to delete the selected item(s)?"});
}

TEST_F(PasswordToolsWindow, TheCleanUpDeletesTheHistoryOfTheTickedEntryAndMarksTheDatabaseModified)
{
    TMainView& view = View(2);
    TInfo2Item& entry = *TwoEntries(view).front();
    // The clean-up opens with the not-used filter ticked, so the entry needs an access time old
    // enough to be listed.
    entry.LastAccessed = 0;
    entry.HistoryItems().Add()->ID = QStringLiteral("older");
    view.MarkModified(false);
    // Zero is the high importance, whose picture the row has to show in its first column.
    entry.Importance = 0;
    bool pictured = false;
    test::WhenModalOpens<TfrmOldPasswords>([&](TfrmOldPasswords& form) {
        for (int i = 0; i < form.Form().vtEntries->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* row = form.Form().vtEntries->topLevelItem(i); row->text(1) == entry.ID) {
                // The tick in column 0 marks the entry for the history deletion; the row is not
                // selected.
                row->setCheckState(0, Qt::Checked);
                // The entry's picture and that of its high importance.
                pictured = !row->icon(1).isNull() && !row->icon(0).isNull();
            }
        m_boxes.Answer(true);
        form.Form().btnDeleteHistory->click();
        form.Form().btnClose->click();
    });
    m_window->Parts().Menu->MenuItem(QStringLiteral("miCleanup"))->trigger();
    EXPECT_TRUE(pictured);
    EXPECT_EQ(entry.HistoryItems().Count(), 0);
    EXPECT_TRUE(view.Modified());
    EXPECT_EQ(m_boxes.Texts(),
              QStringList{"Are you sure you want to delete the change history for the selected entries?"});
}

} // namespace
} // namespace sv
