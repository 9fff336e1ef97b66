/*
 * Checks how the top bar's folder box, entry box, search box, menus and database box choose and
 * show what a database holds. The fixture opens a small database in a real view, wraps that view
 * in a tab for a fake host and builds the bar on it. Tests then act through the navigation object
 * or through the widgets, and read the result from the boxes and from the view's own record of its
 * current folder and entry. The last group also makes the navigation the view's bar, so that
 * changes made in the view come back to it.
 */
#include "mainwindow/topbar/TopBarNavigation.h"
#include "tests/mainwindow/TopBarNavigationFakes.h"

#include "core/common/Exceptions.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "core/model/TANItems.h"
#include "mainwindow/DatabaseView.h"
#include "mainwindow/topbar/TopBar.h"
#include "mainwindow/topbar/TopBarComboBox.h"
#include "mainwindow/topbar/TopBarHost.h"
#include "mainwindow/topbar/TopBarPopups.h"
#include "mainwindow/topbar/TopBarSearchModel.h"
#include "services/globals/WindowMessages.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "services/urls/DatabaseAddress.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/ModelItems.h"
#include "tests/view/ViewFixture.h"
#include "ui/base/TickCount.h"
#include "ui/widgets/deskbar/MonitorDevices.h"
#include "ui_TopBar.h"
#include "view/MainView.h"
#include "view/ViewActions.h"
#include "view/ViewChangeQueue.h"
#include "view/ViewChanges.h"
#include "view/foldertree/FolderTreeModel.h"
#include "view/lists/ListTexts.h"
#include "view/lists/ViewLists.h"

#include <QApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::NavigationHost;
using test::ViewTab;

// A database with the folder "Bank" holding "Work", entries in the root, in Bank and in Work, one of
// them expired, favourites, categories and a TAN list; the bar shows it.
class TopBarNavigation : public test::ViewFixture
{
protected:
    void SetUp() override
    {
        // Tests change these global options freely, so TearDown puts the whole set back.
        m_savedOptions = ProgramOptions;
        // A fixed single monitor keeps the bar's placing independent of the machine the test runs
        // on.
        SetMonitorSource([] {
            return TMonitorDeviceInfoArray{{"DP-1", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), true}};
        });
        SetTickCountSource([this] { return m_tick; });
        auto database = std::make_unique<TPassFile>();
        TInfo2Items& root = database->Passwords();
        m_bank = test::AddFolder(root, QStringLiteral("Bank"));
        m_work = test::AddFolder(m_bank->SubItems(), QStringLiteral("Work"));
        m_mail = test::AddEntry(root, QStringLiteral("Mail"));
        m_zeta = test::AddEntry(root, QStringLiteral("Zeta"));
        m_alpha = test::AddEntry(root, QStringLiteral("Alpha"));
        m_card = test::AddEntry(m_bank->SubItems(), QStringLiteral("Card"), icCreditCard);
        // The expired one of the two cards. The pair shows whether an option hides expired
        // entries: with it "Card" is left alone, without it both are listed.
        m_old = test::AddEntry(m_bank->SubItems(), QStringLiteral("Old card"), icCreditCard);
        m_old->EDate = 2.0;
        m_desk = test::AddEntry(m_work->SubItems(), QStringLiteral("Desk"));
        m_mail->Category = QStringLiteral("Home");
        // Written in lower case on purpose; a later test asks for "OFFICE" and must still find
        // this entry.
        m_desk->Category = QStringLiteral("office");
        m_mail->SetLogin(QStringLiteral("alice"));
        m_card->SetLogin(QStringLiteral("bob"));
        // Entry, folder, entry, in an order that no sorting by name would give. The favourites
        // menu shows all three, while the favourites node lists the two entries and has the folder
        // as its child.
        database->Favorites = {m_zeta->FingerPrint, m_bank->FingerPrint, m_card->FingerPrint};
        // The view takes over the database here, so from now on it is reached through Database().
        // The entries do not move, and the pointers collected above stay valid.
        m_view = &OpenView(LocalFile(QStringLiteral("Nav.vltd")), std::move(database));
        // Column 2 sorts the normal list by name and column 1 by importance, as the first test
        // shows.
        m_view->ListContents().SortColumns()[vmNormal] = 2;
        m_viewTab = std::make_unique<ViewTab>(*m_view);
        // The host needs its current view and its list of views before the bar is built on it.
        m_barHost.View = m_viewTab.get();
        m_barHost.Views = {m_viewTab.get()};
        m_bar = std::make_unique<TfrmTopBar>(m_barHost, false);
        m_bar->InitTopBar(m_view->WorkingFile());
    }
    void TearDown() override
    {
        // The view's host may point at the navigation inside the bar, so that link is cut before
        // the bar is destroyed.
        m_host.Bar = nullptr;
        m_bar.reset();
        // Both sources are taken out after the bar has gone; the clock's lambda holds this
        // fixture's address.
        SetTickCountSource(nullptr);
        SetMonitorSource({});
        ProgramOptions = m_savedOptions;
        test::ViewFixture::TearDown();
    }

    TTopBarNavigation& Navigation() const { return m_bar->Navigation(); }
    void ShowBar()
    {
        m_bar->Show();
        // A widget reports focus only while its window is active, so tests that check hasFocus()
        // start here.
        QApplication::setActiveWindow(m_bar.get());
    }
    Ui::TfrmTopBar& Form() const { return m_bar->Form(); }
    TPassFile& Database() const { return *m_view->WorkingFile(); }
    QStringList EntryLines() const
    {
        QStringList lines;
        for (int i = 0; i < Form().cbEntry->count(); ++i)
            lines << Form().cbEntry->itemText(i);
        return lines;
    }
    QString FolderText() const { return Form().cbFolder->currentText(); }
    // Finds one of the top-level nodes by its mode and gives null when the tree has none. Most
    // callers use the result unchecked, so a missing node shows up as a crash and not as a failed
    // comparison.
    TFolderTreeNode* RootNode(TViewMode mode) const
    {
        for (int row = 0; row < Navigation().FolderTree().RootCount(); ++row)
            if (Navigation().FolderTree().RootNode(row)->Data.Mode == mode)
                return Navigation().FolderTree().RootNode(row);
        return nullptr;
    }
    // Marks the node as chosen and then fills the entry box from it, the two halves of choosing a
    // folder.
    void Choose(TFolderTreeNode* node)
    {
        Navigation().SelectNode(node);
        Navigation().ShowNodeEntries(node);
    }
    QStringList SearchLines() const
    {
        QStringList lines;
        for (const TInfo2Item* entry : Navigation().SearchResults().Entries())
            lines << entry->ID;
        return lines;
    }

    TProgramOptions m_savedOptions;
    std::uint32_t m_tick = 1000000;
    TInfo2Item* m_bank = nullptr;
    TInfo2Item* m_work = nullptr;
    TInfo2Item* m_mail = nullptr;
    TInfo2Item* m_zeta = nullptr;
    TInfo2Item* m_alpha = nullptr;
    TInfo2Item* m_card = nullptr;
    TInfo2Item* m_old = nullptr;
    TInfo2Item* m_desk = nullptr;
    // The settings, the host and the bar are declared in this order because each is handed to the
    // next, and they are destroyed the other way round.
    TSVIniFile m_settings{m_sandbox.Path(QStringLiteral("bar.cfg"))};
    NavigationHost m_barHost{m_settings};
    std::unique_ptr<ViewTab> m_viewTab;
    std::unique_ptr<TfrmTopBar> m_bar;
};

TEST_F(TopBarNavigation, StartsOnTheViewsFolderWithItsEntriesSortedByTheViewsColumn)
{
    EXPECT_EQ(Navigation().SelectedCollection(), &Database().Passwords());
    EXPECT_EQ(EntryLines(), (QStringList{"Alpha", "Mail", "Zeta"})) << "folders are not listed";
    EXPECT_EQ(m_bar->SelectedItem(), m_alpha);
    // The choice is written into the view's record too, not just kept in the bar.
    EXPECT_EQ(m_view->CurFile().CurrentItemFinger, m_alpha->FingerPrint);
    EXPECT_FALSE(FolderText().isEmpty());
    // By importance, ascending only; equal ones keep the collection's order.
    m_zeta->Importance = 0;
    m_view->ListContents().SortColumns()[vmNormal] = 1;
    // A new sort column shows only when the list is filled again, which choosing the folder does.
    Choose(Navigation().FindNodeByData(&Database().Passwords()));
    // Zeta now has the lowest importance and comes first. Mail and Alpha are equal, so Mail stays
    // ahead because it was added earlier; sorting by name would have swapped them.
    EXPECT_EQ(EntryLines(), (QStringList{"Zeta", "Mail", "Alpha"}));
    EXPECT_LT(Navigation().CompareEntries(*m_zeta, *m_mail), 0);
    EXPECT_EQ(Navigation().CompareEntries(*m_mail, *m_alpha), 0);
}

TEST_F(TopBarNavigation, AFavouriteFolderShowsTheFolderAsIfChosenInTheMainTree)
{
    TFolderTreeNode* favourites = RootNode(vmFavorites);
    // Of the three favourites only the folder becomes a node; the two entries appear in the entry
    // box instead.
    ASSERT_EQ(favourites->ChildCount(), 1);
    Choose(favourites->Child(0));
    TFolderTreeNode* bank = Navigation().FindNodeByData(&m_bank->SubItems());
    // The child under the favourites is a node of its own, yet after the choice the selected node
    // is the one in the normal tree.
    EXPECT_EQ(Navigation().SelectedNode(), bank);
    EXPECT_EQ(Navigation().SelectedCollection(), &m_bank->SubItems());
    EXPECT_EQ(EntryLines(), (QStringList{"Card", "Old card"}));
    EXPECT_EQ(m_view->Lists().CurrentListMode, vmNormal);
    EXPECT_EQ(m_view->CurFile().CurrentNodeFinger, m_bank->FingerPrint);
    EXPECT_EQ(FolderText(), QStringLiteral("Bank"));

    // The favourites node itself lists the favourite entries in their order, not the folder.
    Navigation().SelectFavorites();
    EXPECT_EQ(EntryLines(), (QStringList{"Zeta", "Card"}));
    // Favourites are gathered from several folders, so there is no single collection behind the
    // list.
    EXPECT_EQ(Navigation().SelectedCollection(), nullptr);
    EXPECT_EQ(m_view->CurFile().CurrentNodeFinger, QLatin1String(listtexts::kFavoritesNodeId));
}

TEST_F(TopBarNavigation, TheTreesStartOnTheViewsEntryWhereverItLies)
{
    // With the folder's fingerprint empty, the bar has nothing but the entry to go by and must
    // find "Work", two levels down, from it.
    m_view->CurFile().CurrentNodeFinger.clear();
    m_view->CurFile().CurrentItemFinger = m_desk->FingerPrint;
    Navigation().InitTrees();
    EXPECT_EQ(m_bar->SelectedItem(), m_desk);
    EXPECT_EQ(FolderText(), QStringLiteral("Work"));
    // The recycle bin writes its fixed fingerprint into the view's record.
    Choose(RootNode(vmTrash));
    EXPECT_EQ(m_view->CurFile().CurrentNodeFinger, QLatin1String(listtexts::kRecycleBinNodeId));
    EXPECT_EQ(m_view->Lists().CurrentListMode, vmTrash);
    EXPECT_TRUE(Form().tbFavorites->isEnabled());
}

TEST_F(TopBarNavigation, TheEntryListDropsDownAsWideAsItsLongestLineWithinTwoThirdsOfTheMonitor)
{
    auto& box = static_cast<TComboBoxEx&>(*Form().cbEntry);
    box.setFixedWidth(150);
    // The short names need less room than the box has, so its own width is the lower limit.
    EXPECT_EQ(box.AdjustComboWidth(), 150);
    m_mail->ID = QStringLiteral("A rather long description of the mail account at work");
    // The box keeps its own copy of the text; changing the entry's ID alone would leave the old
    // line to be measured.
    Navigation().RenameEntry(*m_mail);
    const int wide = box.AdjustComboWidth();
    // The width is that of the longest line plus a fixed 56 pixels.
    EXPECT_EQ(wide, box.fontMetrics().horizontalAdvance(m_mail->ID) + 56);
    m_mail->ID = QString(2000, QLatin1Char('W'));
    Navigation().RenameEntry(*m_mail);
    // 2000 letters need far more than any screen offers, so the upper limit applies: on a screen
    // 1920 wide that is 1920 * 2 / 3 = 1280.
    EXPECT_EQ(box.AdjustComboWidth(), box.screen()->geometry().width() * 2 / 3);
}

TEST_F(TopBarNavigation, ThePopupSizesAreStoredAt96DotsPerInchWithTheButtonLayout)
{
    // The sizes are set in real pixels worked out from 96-dpi values, and the stored options must
    // come back as those values whatever the scaling of the screen.
    Navigation().FolderForm().resize(Navigation().FolderForm().FromDpi96(400),
                                     Navigation().FolderForm().FromDpi96(300));
    Navigation().SearchForm().vtSearch().setColumnWidth(1, Navigation().SearchForm().FromDpi96(150));
    m_bar->SaveToolbar();
    EXPECT_EQ(ProgramOptions.TopBarGroupsDropDownWidth, 400);
    EXPECT_EQ(ProgramOptions.TopBarGroupsDropDownHeight, 300);
    EXPECT_EQ(ProgramOptions.TopBarSearchCol1, 150);
}

TEST_F(TopBarNavigation, TypesListAllEntriesOfAllTypesAndCategoriesAllThatHaveOne)
{
    Choose(RootNode(vmTypes));
    // All entries at every depth count: three in the root, two in Bank and one in Work. Folders do
    // not, while the expired card does, because the option that hides it in lists is still off.
    EXPECT_EQ(EntryLines().size(), 6);
    // Their sort column is none of the list's: they keep the tree's order.
    Choose(RootNode(vmCategories));
    // Mail lies in the root and Desk further down, so this is the order of the tree; by name Desk
    // would come first.
    EXPECT_EQ(EntryLines(), (QStringList{"Mail", "Desk"}));
    EXPECT_EQ(Navigation().SelectedCollection(), nullptr);
    // A category child compares ignoring case; a type child lists its type alone.
    Navigation().PopulateCategories(QStringLiteral("OFFICE"));
    EXPECT_EQ(EntryLines(), QStringList{"Desk"});
    Navigation().PopulateTypes(icCreditCard);
    EXPECT_EQ(EntryLines(), (QStringList{"Card", "Old card"}));
    ProgramOptions.HideExpiredList = true;
    // The option takes effect when the list is filled anew, hence the second call.
    Navigation().PopulateTypes(icCreditCard);
    EXPECT_EQ(EntryLines(), QStringList{"Card"});
}

TEST_F(TopBarNavigation, ASearchOfBlanksGivesNoResultsAndHidesThePopup)
{
    ShowBar();
    // Setting the text is enough to start the search; no key has to be pressed.
    Form().edtSearch->setText(QStringLiteral("card"));
    EXPECT_EQ(SearchLines(), (QStringList{"Card"})) << "the expired card is hidden by default";
    EXPECT_TRUE(Navigation().SearchForm().isVisible());
    // The pop-up appears without taking the focus, so the user can type on. The cursor stays
    // behind the fourth letter for the same reason.
    EXPECT_TRUE(Form().edtSearch->hasFocus());
    EXPECT_EQ(Form().edtSearch->cursorPosition(), 4);
    Form().edtSearch->setText(QStringLiteral("   "));
    EXPECT_TRUE(SearchLines().isEmpty());
    EXPECT_FALSE(Navigation().SearchForm().isVisible());
}

TEST_F(TopBarNavigation, HideExpiredSearchDecidesWhateverHideExpiredListSays)
{
    for (const bool hideList : {false, true}) {
        ProgramOptions.HideExpiredList = hideList;
        ProgramOptions.HideExpiredSearch = true;
        Form().edtSearch->setText(QStringLiteral("card"));
        EXPECT_EQ(SearchLines(), QStringList{"Card"}) << hideList;
        ProgramOptions.HideExpiredSearch = false;
        // Changing the option does not search by itself, so the results are asked for again with
        // the same text.
        Navigation().PopulateSearchResults();
        EXPECT_EQ(SearchLines(), (QStringList{"Card", "Old card"})) << hideList;
        // Both passes set the same text, and a line edit reports a change only when the text
        // differs. Without clearing it the second pass would not search.
        Form().edtSearch->clear();
    }
}

TEST_F(TopBarNavigation, TheSearchBoxKeysChooseAResultWithoutTheMouse)
{
    ShowBar();
    QLineEdit* box = Form().edtSearch;
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("a"));
    // At least three results are needed for the steps up and down; otherwise EntryAt(1) below
    // could lie beyond the end.
    ASSERT_GE(Navigation().SearchResults().rowCount(), 3);
    QTreeView& results = Navigation().SearchForm().vtSearch();
    EXPECT_EQ(results.currentIndex().row(), 0);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(results.currentIndex().row(), 0) << "nothing above the first";
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(results.currentIndex().row(), 1);
    // Remembered before Enter is pressed, since that closes the pop-up and moves the selection on.
    TInfo2Item* wanted = Navigation().SearchResults().EntryAt(1);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(Navigation().SearchForm().isVisible());
    EXPECT_EQ(m_bar->SelectedItem(), wanted);
    // The chosen entry's own folder becomes the bar's folder, wherever the search found it.
    EXPECT_EQ(Navigation().SelectedCollection(), wanted->Collection());
    EXPECT_TRUE(Form().cbEntry->hasFocus());

    box->setFocus();
    // Moves the clock well past the pause after closing, so that a pop-up refused for being too
    // soon cannot be the reason for a failure here.
    m_tick += 1000;
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(Navigation().SearchForm().isVisible()) << "Enter without shown results searches again";
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_FALSE(Navigation().SearchForm().isVisible());
}

TEST_F(TopBarNavigation, ResultsSortByTheClickedColumnAndAnUnknownColumnRaises)
{
    Form().edtSearch->setText(QStringLiteral("a"));
    Navigation().SearchResults().sort(0, Qt::AscendingOrder);
    const QStringList sorted = SearchLines();
    QStringList expected = sorted;
    // The expected order is made from the same lines with the locale's comparison, so the test
    // holds whatever entries the letter happens to find.
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    EXPECT_EQ(sorted, expected);
    // Column 1 is the login, and 3 lies outside the columns the function knows; it must raise
    // instead of giving an empty cell.
    EXPECT_THROW(TopBarSearchCellText(*m_mail, 3), EArgumentException);
    EXPECT_EQ(TopBarSearchCellText(*m_mail, 1), QStringLiteral("alice"));
}

TEST_F(TopBarNavigation, ClickingTheFolderBoxWhileItsPopupIsOpenClosesItForGood)
{
    ShowBar();
    TTopBarFolderPopup& popup = Navigation().FolderForm();
    Form().cbFolder->showPopup();
    ASSERT_TRUE(popup.isVisible());
    // A click that reaches the box while the pop-up shows closes it; one that the closing pop-up passes
    // on to the box right after must not open it anew.
    Form().cbFolder->showPopup();
    EXPECT_FALSE(popup.isVisible());
    // One millisecond short of the pause, so the box must still refuse.
    m_tick += kPopupReopenDelayMs - 1;
    Form().cbFolder->showPopup();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_TRUE(Form().btnDummy->hasFocus());
    // Counted from the closing, the clock now stands at the pause minus 1 plus 2, one millisecond
    // past it. The refused attempt in between has not started the pause again.
    m_tick += 2;
    Form().cbFolder->showPopup();
    EXPECT_TRUE(popup.isVisible());
    popup.hide();
}

TEST_F(TopBarNavigation, TheFolderBoxAndTreeWorkWithoutTheMouse)
{
    ShowBar();
    QComboBox* box = Form().cbFolder;
    TFolderTreeNode* root = Navigation().FindNodeByData(&Database().Passwords());
    ASSERT_EQ(Navigation().SelectedNode(), root);
    box->setFocus();
    // The arrow key steps through the tree's nodes without opening the pop-up: from the root
    // folder down to Bank, its first subfolder, with the focus left in the box.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(Navigation().SelectedCollection(), &m_bank->SubItems());
    EXPECT_EQ(FolderText(), QStringLiteral("Bank"));
    EXPECT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(Navigation().SelectedNode(), root);
    // Nothing before the first node.
    Choose(RootNode(vmFavorites));
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(Navigation().SelectedNode(), RootNode(vmFavorites));

    // F4 opens the tree; Enter chooses the node under the cursor, Escape leaves the choice.
    QTest::keyClick(box, Qt::Key_F4);
    TTopBarFolderPopup& popup = Navigation().FolderForm();
    ASSERT_TRUE(popup.isVisible());
    QTreeView& tree = popup.vtFolders();
    // Moving the cursor in the tree chooses nothing yet; the Enter key that follows does.
    tree.setCurrentIndex(Navigation().FolderTree().IndexOf(Navigation().FindNodeByData(&m_work->SubItems())));
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(EntryLines(), QStringList{"Desk"});
    EXPECT_EQ(FolderText(), QStringLiteral("Work"));
    // The pop-up has just been closed by Enter, so time must pass before the box will open it
    // again.
    m_tick += 1000;
    box->showPopup();
    ASSERT_TRUE(popup.isVisible());
    tree.setCurrentIndex(Navigation().FolderTree().IndexOf(root));
    QTest::keyClick(&tree, Qt::Key_Escape);
    EXPECT_FALSE(popup.isVisible());
    // The cursor stood on the root folder when Escape came, yet the box still lists what Work
    // holds.
    EXPECT_EQ(EntryLines(), QStringList{"Desk"});
}

TEST_F(TopBarNavigation, DeletingTheChosenFolderSelectsItsParentAndListsItsEntries)
{
    Navigation().DoLocateInfoItem(*m_desk);
    ASSERT_EQ(Navigation().SelectedCollection(), &m_work->SubItems());
    // The folder is named by the address of its collection, the same key FindNodeByData uses;
    // after the call that key must find nothing.
    Navigation().DeleteFolderNode(&m_work->SubItems());
    EXPECT_EQ(Navigation().FindNodeByData(&m_work->SubItems()), nullptr);
    EXPECT_EQ(Navigation().SelectedCollection(), &m_bank->SubItems());
    EXPECT_EQ(EntryLines(), (QStringList{"Card", "Old card"}));
    EXPECT_EQ(FolderText(), QStringLiteral("Bank"));
    // A removed entry leaves the box; one not listed changes nothing.
    Navigation().DeleteEntry(m_card);
    EXPECT_EQ(EntryLines(), QStringList{"Old card"});
    Navigation().DeleteEntry(m_mail);
    // Mail lies in the root and is not among the lines of Bank, so removing it must leave the box
    // as it is.
    EXPECT_EQ(EntryLines(), QStringList{"Old card"});
}

TEST_F(TopBarNavigation, AFiftyTanEntrysMenuBreaksItsColumnsAtPositionsTwentyAndForty)
{
    for (int i = 0; i < 50; ++i)
        m_mail->TANs().Add()->SetValue(QStringLiteral("%1").arg(100000 + i));
    // Index 3 is TAN #4. Being used, it is left out of the menu but keeps its number.
    m_mail->TANs()[3]->Used = 45000;
    Navigation().DoLocateInfoItem(*m_mail);
    QMenu* menu = Form().tbTAN->menu();
    Navigation().UpdateTANMenu(*menu);
    auto* active = menu->findChild<QMenu*>(QStringLiteral("miActiveTAN"));
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->menuAction()->text(), QStringLiteral("Active TAN (#1)"));
    QStringList columns;
    for (QAction* column : active->actions())
        columns << column->text() + QStringLiteral(":") + QString::number(column->menu()->actions().size());
    // The columns break by position and not by the lines shown: the first covers #1 to #20 but
    // holds 19 lines because #4 is missing, and it does not borrow #21 to fill up.
    EXPECT_EQ(columns, (QStringList{"TAN #1 - #20:19", "TAN #21 - #40:20", "TAN #41 - #50:10"}));
    // Choosing a TAN makes it active and rebuilds the menu.
    QAction* tan30 = active->actions()[1]->menu()->actions()[9];
    // The second column starts at #21 and has no gaps, so its tenth line is #30, which is index 29
    // in the list.
    ASSERT_EQ(tan30->text(), QStringLiteral("TAN #30"));
    tan30->trigger();
    EXPECT_EQ(m_mail->TANs().GetActiveTAN(), m_mail->TANs()[29]);
    // The menu that was replaced goes away through a deferred delete. Until that has run,
    // findChild could still return the old one with the caption for #1.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menu->findChild<QMenu*>(QStringLiteral("miActiveTAN"))->menuAction()->text(),
              QStringLiteral("Active TAN (#30)"));
}

TEST_F(TopBarNavigation, WithoutAChosenEntryTheTanMenuOnlyDisablesCopy)
{
    Choose(RootNode(vmTrash));
    // The recycle bin is empty in this database, so choosing it leaves the bar without an entry.
    ASSERT_EQ(m_bar->SelectedItem(), nullptr);
    QMenu* menu = Form().tbTAN->menu();
    Navigation().UpdateTANMenu(*menu);
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("acCopyTAN"))->isEnabled());
    EXPECT_TRUE(menu->findChild<QMenu*>(QStringLiteral("miActiveTAN"))->actions().isEmpty());
}

TEST_F(TopBarNavigation, TheFavouritesMenuListsEntriesAndFoldersAndLocatesThem)
{
    QMenu* menu = Form().tbFavorites->menu();
    Navigation().pmFavoritesPopup(*menu);
    QStringList captions;
    for (QAction* item : menu->actions())
        captions << item->text();
    // The favourites' own order is kept, with the folder in the middle. The positions used below
    // depend on it: 1 is Bank and 2 is Card.
    EXPECT_EQ(captions, (QStringList{"Zeta", "Bank", "Card"}));
    menu->actions()[1]->trigger();
    EXPECT_EQ(Navigation().SelectedCollection(), &m_bank->SubItems());
    menu->actions()[2]->trigger();
    EXPECT_EQ(m_bar->SelectedItem(), m_card);
}

TEST_F(TopBarNavigation, FieldMenusOfferOnlyFieldsWithAValue)
{
    TPswField* empty = m_mail->OwnFields().Add();
    empty->Name = QStringLiteral("Empty");
    TPswField* pin = m_mail->OwnFields().Add();
    pin->Name = QStringLiteral("PIN");
    pin->SetValue(QStringLiteral("1234"));
    TPswField* hidden = m_mail->OwnFields().Add();
    hidden->Name = QStringLiteral("Hidden");
    hidden->Visible = false;
    Navigation().DoLocateInfoItem(*m_mail);
    QMenu* menu = Form().tbCustomFields->menu();
    Navigation().pmCustomFieldsPopup(*menu);
    // Three fields were added and two are listed. The invisible one is left out, while the one
    // without a value stays in the menu but cannot be chosen.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Empty"));
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_TRUE(menu->actions()[1]->isEnabled());
    // Shift hands the value to a waiting drop instead of the clipboard.
    QString dropped;
    // The handler captures a local variable, so it is of use only within this test; the last
    // argument of FieldItemClick below stands for the Shift key.
    Navigation().SetFieldDropHandler([&](const QString& value) { dropped = value; });
    Navigation().FieldItemClick(m_mail, *pin, true);
    EXPECT_EQ(dropped, QStringLiteral("1234"));
}

TEST_F(TopBarNavigation, TheDatabaseBoxListsViewsAndUnopenedServerDatabasesSortedCaseSensitively)
{
    // The server reports the same fingerprint in lower case under the name "Shown". The two must
    // be matched ignoring case, or the open database would appear a second time.
    Database().FingerPrint = QStringLiteral("OPEN-ONE");
    m_barHost.Server.List = {{QStringLiteral("sales"), QStringLiteral("S-1")},
                             {QStringLiteral("Archive"), QStringLiteral("A-1")},
                             {QStringLiteral("Shown"), QStringLiteral("open-one")}};
    Navigation().FillDatabases();
    QStringList lines;
    for (int i = 0; i < Form().cbDatabases->count(); ++i)
        lines << Form().cbDatabases->itemText(i);
    EXPECT_EQ(lines, (QStringList{"Archive", "Nav.vltd", "sales"})) << "a database a tab shows is listed once";
    EXPECT_EQ(Form().cbDatabases->currentText(), QStringLiteral("Nav.vltd"));
}

TEST_F(TopBarNavigation, AServerDatabaseOpensAsItsAddressWithItsLocalCopyInTheNetworkFolder)
{
    // A global setting that sends local copies into the sandbox; it is emptied again at the end so
    // that later tests do not inherit the path.
    WorkingFolders = TWorkingFolders::Under(m_sandbox.Path(QStringLiteral("dbs")));
    m_barHost.Server.List = {{QStringLiteral("Sales"), QStringLiteral("S-1")}};
    Navigation().FillDatabases();
    Form().cbDatabases->setCurrentIndex(Form().cbDatabases->findText(QStringLiteral("Sales")));
    // Setting the index in code does not count as a choice by the user, so the handler is called
    // by hand.
    Navigation().cbDatabasesSelect(true);
    ASSERT_EQ(m_barHost.Opened.size(), 1U);
    const TCurFile& opened = m_barHost.Opened.front();
    // The address is put together from the fake server's host and port and the database's name,
    // and the local copy gets the same name below the Network folder.
    EXPECT_EQ(opened.DisplayFileName, QStringLiteral("sv-server://vault.example:25019/data/db/Sales"));
    EXPECT_EQ(opened.LocalFileName, m_sandbox.Path(QStringLiteral("dbs/Network/Sales")));
    EXPECT_EQ(opened.RemoteFileName, QStringLiteral("Sales"));
    EXPECT_EQ(opened.Location, flDIZServer);
    EXPECT_TRUE(Form().cbDatabases->isEnabled());
    WorkingFolders = {};
}

TEST_F(TopBarNavigation, ServerDatabaseNamesThatCouldLeaveTheNetworkFolderAreRefused)
{
    WorkingFolders = TWorkingFolders::Under(m_sandbox.Path(QStringLiteral("dbs")));
    // Created before the choices are made, so that the messages are recorded and can be compared
    // below.
    test::TRecordingMessageBoxes boxes;
    m_barHost.Server.List = {{QStringLiteral("../x"), QStringLiteral("X-1")},
                             {QStringLiteral("a/b"), QStringLiteral("B-1")}};
    for (const QString& name : {QStringLiteral("../x"), QStringLiteral("a/b")}) {
        // Called directly, the function raises. Through the box the same error ends as a message
        // and nothing is opened, which the lines below check.
        EXPECT_THROW(DescribeServerDatabase(m_barHost.Server, name), EArgumentException) << name.toStdString();
        Navigation().FillDatabases();
        Form().cbDatabases->setCurrentIndex(Form().cbDatabases->findText(name));
        Navigation().cbDatabasesSelect(true);
    }
    EXPECT_TRUE(m_barHost.Opened.empty());
    // Exactly two messages, one for each choice in the box; the direct calls raised an exception
    // and showed none.
    EXPECT_EQ(boxes.Texts(),
              (QStringList{"Invalid file name in address: \"../x\"", "Invalid file name in address: \"a/b\""}));
    EXPECT_TRUE(Form().cbDatabases->isEnabled());
    // Nothing was written anywhere in the sandbox's databases folder, inside or out.
    QDirIterator files(m_sandbox.Path(QStringLiteral("dbs")), QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext());
    WorkingFolders = {};
}

TEST_F(TopBarNavigation, ChoosingAnotherOpenDatabaseShowsItsTabAndItsTrees)
{
    auto other = std::make_unique<TPassFile>();
    test::AddEntry(other->Passwords(), QStringLiteral("Elsewhere"));
    TMainView& second = *new TMainView(ViewFixture::m_tab, LocalFile(QStringLiteral("Other.vltd")), m_host);
    second.LoadWorkingFile(second.CurFile(), other);
    ViewTab secondTab(second);
    // The bar knows the second database only through the host's list, so its box has to be filled
    // again afterwards.
    m_barHost.Views = {m_viewTab.get(), &secondTab};
    Navigation().FillDatabases();
    Form().cbDatabases->setCurrentIndex(Form().cbDatabases->findText(QStringLiteral("Other.vltd")));
    Navigation().cbDatabasesSelect(true);
    EXPECT_EQ(m_bar->WorkingFile(), second.WorkingFile());
    EXPECT_EQ(m_barHost.Shown, std::vector<IDatabaseView*>{&secondTab});
    EXPECT_EQ(EntryLines(), QStringList{"Elsewhere"});
    // The database the bar already shows changes nothing.
    Navigation().cbDatabasesSelect(true);
    // A repeated choice does not ask the host to show the tab again, so the record still has its
    // single line.
    EXPECT_EQ(m_barHost.Shown.size(), 1U);
    // The second tab is a local variable while the bar lives on until TearDown, so host and bar
    // are led back to the first database before the test ends.
    m_barHost.View = m_viewTab.get();
    m_bar->SetWorkingFile(m_view->WorkingFile());
}

// The view in top-bar mode, with the bar as the main window installs it.

TEST_F(TopBarNavigation, TheViewAnswersWithTheBarsEntryAndTheBarShowsWhatTheViewLocates)
{
    // From here on the view takes its active entry and folder from the bar and tells the bar what
    // it locates. The other tests leave this link out.
    m_host.Bar = &Navigation();
    EXPECT_EQ(m_view->Changes().ActiveInfoItem(), m_alpha);
    EXPECT_EQ(m_view->Changes().ActiveInfoItems(), &Database().Passwords());
    m_view->LocateInfoItem(m_desk);
    EXPECT_EQ(m_bar->SelectedItem(), m_desk);
    EXPECT_EQ(Form().cbEntry->currentText(), QStringLiteral("Desk"));
    EXPECT_EQ(FolderText(), QStringLiteral("Work"));
    EXPECT_EQ(m_view->Changes().ActiveInfoItem(), m_desk);
    EXPECT_EQ(m_view->Changes().ActiveInfoItems(), &m_work->SubItems());
}

TEST_F(TopBarNavigation, RenamingAnEntryThroughTheViewRenamesItsLineInTheEntryBox)
{
    m_host.Bar = &Navigation();
    m_mail->ID = QStringLiteral("Post");
    m_view->Changes().DoUpdateEntry(*m_mail);
    // The view's update reaches the bar as a posted event. No event loop runs in the test, so it
    // is delivered here; without this the box would still say "Mail".
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(EntryLines(), (QStringList{"Alpha", "Post", "Zeta"}));
    // A renamed folder shows its new name in the folder box.
    Navigation().DoLocateInfoItem(*m_card);
    m_bank->ID = QStringLiteral("Money");
    // Bank is the folder on show at this moment, so its new name must appear in the box itself and
    // not just in the tree.
    m_view->Changes().DoUpdateEntry(*m_bank);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(FolderText(), QStringLiteral("Money"));
}

TEST_F(TopBarNavigation, ANewFolderInTheBarsDatabaseRebuildsTheBarsTree)
{
    m_host.Bar = &Navigation();
    TInfo2Item* added = test::AddFolder(m_bank->SubItems(), QStringLiteral("Cards"));
    // Adding the folder changes the data alone; this notice is what makes the bar build its tree
    // again, once the posted events are delivered.
    m_view->ChangeQueue().QueueItemsAdded(Database(), m_bank->SubItems());
    QCoreApplication::sendPostedEvents();
    EXPECT_NE(Navigation().FindNodeByData(&added->SubItems()), nullptr);
}

TEST_F(TopBarNavigation, FavoritesOfTheViewSelectsTheBarsFavouritesNode)
{
    // The actions must exist before the view is searched for one: findChild gives null for an
    // unknown name, and the call to trigger would crash.
    CreateDatabaseActions(*m_view);
    m_host.Bar = &Navigation();
    m_view->findChild<QAction*>(QStringLiteral("acFavorites"))->trigger();
    EXPECT_EQ(Navigation().SelectedNode(), RootNode(vmFavorites));
    EXPECT_EQ(EntryLines(), (QStringList{"Zeta", "Card"}));
}

TEST(TopBarPopupGrip, CornersComeBeforeEdgesAndTheInsideResizesNothing)
{
    const QSize size(100, 80);
    EXPECT_EQ(PopupGripEdges({2, 2}, size, 8), Qt::LeftEdge | Qt::TopEdge);
    EXPECT_EQ(PopupGripEdges({2, 79}, size, 8), Qt::LeftEdge | Qt::BottomEdge);
    EXPECT_EQ(PopupGripEdges({99, 0}, size, 8), Qt::RightEdge | Qt::TopEdge);
    // With a grip of 8 on a size of 100 by 80, x = 95 is 5 from the right and y = 75 is 5 from the
    // bottom. Both edges are in reach, so the corner wins over either edge alone.
    EXPECT_EQ(PopupGripEdges({95, 75}, size, 8), Qt::RightEdge | Qt::BottomEdge);
    // Here x = 3 lies within 8 of the left, while y = 40 is far from top and bottom, so a single
    // edge is left.
    EXPECT_EQ(PopupGripEdges({3, 40}, size, 8), Qt::LeftEdge);
    EXPECT_EQ(PopupGripEdges({50, 75}, size, 8), Qt::BottomEdge);
    EXPECT_EQ(PopupGripEdges({50, 40}, size, 8), Qt::Edges());
}

} // namespace
} // namespace sv
