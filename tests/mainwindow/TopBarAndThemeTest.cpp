// What the user sees change in the main window's other faces: the top bar follows a pick of the global
// search into another database, and a change of theme draws the icons anew.
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/topbar/TopBar.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/Globals.h"
#include "services/globals/Theme.h"
#include "services/images/SvgImages.h"
#include "services/options/ProgramOptions.h"
#include "tests/mainwindow/ChangingOptionsDialog.h"
#include "tests/mainwindow/TwoDatabasesWindow.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScopedInstall.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "view/MainView.h"
#include "view/autocomplete/AutoCompletion.h"
#include "view/lists/ViewLists.h"
#include "view/searchdialogs/GlobalSearch.h"

#include "ui_TopBar.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

using TopBarAndTheme = TwoDatabasesWindow;

// Finds the entry with the search and chooses its row of that view.
void ChooseResult(TfrmGlobalSearch& dialog, const TInfo2Item& entry, const TMainView& view)
{
    // Return runs the search and fills Results() before keyClick comes back, so the rows can be
    // read right after it.
    auto* box = test::ChildNamed<QLineEdit>(dialog, "edtSearch");
    box->setText(entry.ID);
    QTest::keyClick(box, Qt::Key_Return);
    // Both databases may hold entries that match the text, so a row counts only if its view and
    // its fingerprint both fit. It stays -1 when no row does, and the last fitting row wins.
    int chosen = -1;
    for (int row = 0; row < dialog.Results().rowCount(); ++row)
        if (dialog.Results().Row(row).Frame == &view && dialog.Results().Row(row).EntryFinger == entry.FingerPrint)
            chosen = row;
    ASSERT_GE(chosen, 0) << "the search did not find the entry in the second database";
    // The row has to be current and selected before OK is clicked, since the click takes the
    // choice from the tree.
    test::ChildNamed<QTreeView>(dialog, "vtEntries")
        ->selectionModel()
        ->setCurrentIndex(dialog.Results().index(chosen, 0),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    test::ChildNamed<QPushButton>(dialog, "btnOk")->click();
}

TEST_F(TopBarAndTheme, AGlobalSearchPickOfAnotherDatabaseSwitchesTheBarAndShowsTheEntry)
{
    ProgramOptions.TopBarMode = 0;
    ProgramOptions.ShowServerFileSelector = true;
    TMainView& a = View(1);
    TMainView& b = View(2);
    // The bar starts with the database of the tab in front. With both databases open the second
    // one is in front, so the first is selected before the change to top-bar mode.
    m_window->SelectFrame(m_window->ViewOfTab(1));
    m_window->TopBarMode();
    auto* bar = dynamic_cast<TfrmTopBar*>(m_window->TopBar());
    ASSERT_NE(bar, nullptr);
    const Ui::TfrmTopBar& form = bar->Form();
    ASSERT_EQ(bar->WorkingFile(), a.WorkingFile());
    ASSERT_EQ(form.cbDatabases->currentText(), QStringLiteral("A.vltd"));
    TInfo2Item& wanted = EntryInFolder(b);

    // Has to be arranged before the trigger: the search is modal, so trigger() comes back only
    // after this callback has picked the row and closed the dialog.
    test::WhenModalOpens<TfrmGlobalSearch>([&](TfrmGlobalSearch& dialog) { ChooseResult(dialog, wanted, b); });
    form.acSearch->trigger();

    EXPECT_EQ(m_window->CurrentView()->MainView(), &b);
    EXPECT_EQ(bar->WorkingFile(), b.WorkingFile());
    EXPECT_EQ(form.cbDatabases->currentText(), QStringLiteral("B.vltd"));
    // The owner of the entry's collection is the folder that contains it, so the folder box must
    // have followed the pick as well as the entry box.
    EXPECT_EQ(form.cbFolder->currentText(), wanted.Collection()->Owner()->ID);
    EXPECT_EQ(form.cbEntry->currentText(), wanted.ID);
    EXPECT_EQ(bar->SelectedItem(), &wanted);
}

// Takes pictures of icons from several places under the light theme, changes the theme through the
// options command, and expects each place to give a different picture afterwards.
TEST_F(TopBarAndTheme, SwitchingToDarkDrawsTheSharedListsAndEveryTabsListsAnew)
{
    const auto light = qScopeGuard([] { ApplyColorTheme(1); });
    ApplyColorTheme(1);
    ProgramOptions.ColorTheme = 1;
    // The shared lists are rebuilt under the light theme first and the views load theirs
    // afterwards, so the pictures taken below start out light.
    ASSERT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
    TMainView& a = View(1);
    TMainView& b = View(2);
    a.LoadImageLists(true);
    b.LoadImageLists(true);
    // With the second view in front, the first one stands for a tab in the background, which must
    // be redrawn too.
    ASSERT_EQ(m_window->CurrentView()->MainView(), &b);
    // QImage compares by content, so the inequalities at the end show changed pixels and not
    // merely a new image object.
    const QImage shared = dmStorage().Images().svgSmall.Image(0);
    const QImage otherTab = FolderTreeIcon(a);
    const QImage currentTab = FolderTreeIcon(b);
    const QImage command = b.ViewAction("acModify")->icon().pixmap(18, 18).toImage();
    const QImage tab = m_window->PageControl1()->tabIcon(1).pixmap(18, 18).toImage();
    const auto* header = a.findChild<QComboBox*>(QStringLiteral("edtPath"));
    ASSERT_NE(header, nullptr);
    const QImage headerIcon = header->itemIcon(0).pixmap(16, 16).toImage();
    // A null image would differ from whatever real picture came later, and the comparison at the
    // end would then prove nothing.
    ASSERT_FALSE(headerIcon.isNull());
    ASSERT_FALSE(otherTab.isNull());
    ASSERT_FALSE(command.isNull());
    ASSERT_FALSE(tab.isNull());

    // Stays installed until the test ends, so the options command below meets this dialog, which
    // picks theme row 2 in place of a user.
    const test::TScopedInstall<IOptionsDialog> options(
        SetOptionsDialog, std::make_unique<test::ChangingOptionsDialog>(
                              *m_window, [](Ui::TfrmOptions& ui) { ui.cbTheme->setCurrentIndex(2); }));
    m_window->Parts().Commands->Tools().acOptionsExecute();

    ASSERT_TRUE(IsDarkMode());
    EXPECT_NE(dmStorage().Images().svgSmall.Image(0), shared);
    EXPECT_NE(FolderTreeIcon(a), otherTab) << "the tab behind keeps the light icons";
    EXPECT_NE(FolderTreeIcon(b), currentTab);
    EXPECT_NE(b.ViewAction("acModify")->icon().pixmap(18, 18).toImage(), command);
    EXPECT_NE(m_window->PageControl1()->tabIcon(1).pixmap(18, 18).toImage(), tab);
    EXPECT_NE(header->itemIcon(0).pixmap(16, 16).toImage(), headerIcon) << "the header keeps its folder's old picture";
}

TEST_F(TopBarAndTheme, InTopBarModeTheBarsBoxesAndButtonsTakeTheDarkIcons)
{
    const auto light = qScopeGuard([] { ApplyColorTheme(1); });
    ApplyColorTheme(1);
    ProgramOptions.ColorTheme = 1;
    ProgramOptions.TopBarMode = 0;
    ProgramOptions.ShowServerFileSelector = true;
    ASSERT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
    View(1).LoadImageLists(true);
    View(2).LoadImageLists(true);
    m_window->TopBarMode();
    auto* bar = dynamic_cast<TfrmTopBar*>(m_window->TopBar());
    ASSERT_NE(bar, nullptr);
    const Ui::TfrmTopBar& form = bar->Form();
    // Renders each icon at one fixed size, so that two pictures can differ only in what is drawn
    // and not in their dimensions.
    const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const QImage entry = picture(form.cbEntry->itemIcon(form.cbEntry->currentIndex()));
    const QImage database = picture(form.cbDatabases->itemIcon(form.cbDatabases->currentIndex()));
    const QImage button = picture(form.tbClose->icon());
    ASSERT_FALSE(entry.isNull());
    ASSERT_FALSE(database.isNull());

    const test::TScopedInstall<IOptionsDialog> options(
        SetOptionsDialog, std::make_unique<test::ChangingOptionsDialog>(
                              *m_window, [](Ui::TfrmOptions& ui) { ui.cbTheme->setCurrentIndex(2); }));
    m_window->Parts().Commands->Tools().acOptionsExecute();

    // The switch must keep the same bar object, because form refers to its widgets and is read
    // again below.
    ASSERT_EQ(m_window->TopBar(), bar);
    EXPECT_NE(picture(form.cbEntry->itemIcon(form.cbEntry->currentIndex())), entry);
    EXPECT_NE(picture(form.cbDatabases->itemIcon(form.cbDatabases->currentIndex())), database);
    EXPECT_NE(picture(form.tbClose->icon()), button);
}

// F6 waits for the click that types the selected entry in the window, and does nothing while the program is
// in top-bar mode, where the bar's own command fills in.
TEST_F(TopBarAndTheme, AutoCompleteWaitsForTheClickInTheWindowAndDoesNothingInTopBarMode)
{
    ProgramOptions.TopBarMode = 0;
    ProgramOptions.OpenURLonAutoComplete = false;
    TMainView& a = View(1);
    m_window->SelectFrame(m_window->ViewOfTab(1));
    // Auto-completion works on the selected entry, so one is chosen before the command is checked
    // for being enabled.
    a.Lists().SelectItem(&EntryInFolder(a));
    QAction* f6 = a.ViewAction("acAutoCompletion");
    ASSERT_NE(f6, nullptr);
    // The wait for a click is static state. If a check fails while it is on, the guard ends it so
    // that it does not reach later tests.
    const auto cancel = qScopeGuard([] { TAutoCompletion::Cancel(); });

    ASSERT_TRUE(f6->isEnabled());
    f6->trigger();
    EXPECT_TRUE(TAutoCompletion::Running()) << "in the window F6 waits for the click";
    // Ends the first wait before top-bar mode starts, or the last check would still find it
    // running.
    TAutoCompletion::Cancel();

    m_window->TopBarMode();
    ASSERT_NE(m_window->TopBar(), nullptr);
    // QAction::trigger() does nothing on a disabled action, so without this check the last
    // expectation could hold for the wrong reason.
    ASSERT_TRUE(f6->isEnabled()) << "the command is reached, and must itself do nothing";
    f6->trigger();
    EXPECT_FALSE(TAutoCompletion::Running());
}

} // namespace
} // namespace sv
