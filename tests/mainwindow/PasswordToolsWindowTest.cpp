// The password tools as the user reaches them in the main window, with the program's dialogs installed.
#include "tests/mainwindow/TwoDatabasesWindow.h"

#include "ui_OldPasswords.h"
#include "ui_PartialPassword.h"
#include "ui_SearchDuplicates.h"
#include "ui_TopBar.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "entries/PasswordToolDialogs.h"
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
#include "view/lists/EntryListModel.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

class PasswordToolsWindow : public TwoDatabasesWindow
{
protected:
    PasswordToolsWindow() { InstallPasswordToolDialogs(); }

    // The first entry with a password, as the current row of the view in front.
    TInfo2Item& SelectEntryWithPassword(TMainView& view)
    {
        TInfo2Item& entry = EntryInFolder(view);
        entry.SetPass(QStringLiteral("pa55word"));
        view.ShowFolder(view.FindFolderNode(entry.Collection()));
        const QModelIndex index = view.EntryListModel().IndexOf(view.EntryListModel().FindEntry(&entry));
        EXPECT_TRUE(index.isValid());
        view.EntriesList()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                         QItemSelectionModel::Rows);
        return entry;
    }

    // The stand-ins come back for the tests that follow.
    test::TScopedInstall<IPasswordToolDialogs> m_toolDialogs{SetPasswordToolDialogs, nullptr};
    test::TScopedInstall<IPasswordGenerator> m_password{SetPasswordGenerator, nullptr};
    test::TScopedInstall<IKeyFileGenerator> m_keyFile{SetKeyFileGenerator, nullptr};
    test::TScopedInstall<IPrimaryPasswordGenerator> m_primary{SetPrimaryPasswordGenerator, nullptr};
    test::TRecordingMessageBoxes m_boxes;
};

TEST_F(PasswordToolsWindow, EntryMenuPartialPasswordOpensTheBuilderForTheSelectedEntry)
{
    TMainView& view = View(2);
    SelectEntryWithPassword(view);
    QAction* item = m_window->Parts().Menu->MenuItem(QStringLiteral("miPartialPassword"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(view.findChild<QAction*>(QStringLiteral("acPartialPassword"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    int columns = 0;
    test::WhenModalOpens<TfrmPartialPassword>([&](TfrmPartialPassword& builder) {
        columns = int(builder.findChildren<QLineEdit*>().size()) - 1;
        builder.Form().btnClose->click();
    });
    item->trigger();
    EXPECT_EQ(columns, 8);
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'|').toStdString();
}

TEST_F(PasswordToolsWindow, TheTopBarsPartialPasswordButtonOpensTheBuilderForItsEntry)
{
    TMainView& view = View(2);
    TInfo2Item& entry = SelectEntryWithPassword(view);
    m_window->SelectFrame(m_window->ViewOfTab(2));
    m_window->TopBarMode();
    auto* bar = dynamic_cast<TfrmTopBar*>(m_window->TopBar());
    ASSERT_NE(bar, nullptr);
    bar->SetSelectedItem(&entry);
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
    QAction* item = m_window->Parts().Menu->MenuItem(QStringLiteral("miSearchDuplicates"));
    ASSERT_NE(item, nullptr);
    bool opened = false;
    test::WhenModalOpens<TfrmSearhDuplicates>([&](TfrmSearhDuplicates& form) {
        opened = true;
        // Both copies of the fixture stand in tab 1 and tab 2: only one database is searched, so each of
        // its entries with a password is in no group with itself.
        form.Form().chkPassword->click();
        form.Form().btnFind->click();
        for (int g = 0; g < form.Form().lvPasswords->topLevelItemCount(); ++g)
            EXPECT_GE(form.Form().lvPasswords->topLevelItem(g)->childCount(), 2);
        form.Form().btnClose->click();
    });
    item->trigger();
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
        notUsedTicked = form.Form().chkShowNotUsed->isChecked() && !form.Form().chkShowExpired->isChecked();
        form.Form().btnClose->click();
    });
    item->trigger();
    EXPECT_TRUE(notUsedTicked);
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'|').toStdString();
}

} // namespace
} // namespace sv
