// Pictures of the top bar's folder pop-up, search results and TAN menu on the private X server, kept as
// test artefacts for a person to look at.
#include "tests/view/ScreenshotView.h"

#include "core/model/PassFile.h"
#include "core/model/TANItems.h"
#include "mainwindow/topbar/TopBar.h"
#include "mainwindow/topbar/TopBarLayout.h"
#include "mainwindow/topbar/TopBarNavigation.h"
#include "mainwindow/topbar/TopBarPopups.h"
#include "mainwindow/topbar/TopBarSearchModel.h"
#include "services/options/ProgramOptions.h"
#include "tests/mainwindow/TopBarNavigationFakes.h"
#include "tests/support/ModelItems.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/WaitUntil.h"
#include "ui/widgets/deskbar/MonitorDevices.h"
#include "ui_TopBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The bar over a database of a few folders and entries, one of them with fifty TANs.
class TopBarNavigationX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The options are one global struct, so the whole of it is copied here and put back in
        // TearDown. A test may then change any field without a later test seeing the change.
        m_saved = ProgramOptions;
        ProgramOptions.ShowServerFileSelector = true;
        ProgramOptions.TopBarShowCaptions = true;
        ProgramOptions.TopBarDatabaseWidth = ProgramOptions.TopBarFolderWidth = ProgramOptions.TopBarPasswordWidth =
            ProgramOptions.TopBarSearchWidth = 160;
        // Only the TAN button, so that its menu opens with room for its columns.
        for (TTopBarSlot& slot : ProgramOptions.TopBarLayout)
            slot.Visible = slot.Id == kTopBarTANButton;
        auto database = std::make_unique<TPassFile>();
        TInfo2Items& root = database->Passwords();
        TInfo2Item* bank = test::AddFolder(root, QStringLiteral("Banking"));
        TInfo2Item* work = test::AddFolder(root, QStringLiteral("Work"));
        test::AddFolder(bank->SubItems(), QStringLiteral("Savings"));
        test::AddFolder(work->SubItems(), QStringLiteral("Servers"));
        const char* titles[] = {"Mail account", "Mailing list", "Mall card", "Online banking", "Web mail"};
        for (const char* title : titles) {
            TInfo2Item* entry = test::AddEntry(bank->SubItems(), QString::fromLatin1(title));
            entry->SetLogin(QStringLiteral("alice@example.org"));
            entry->SetURL(QStringLiteral("https://%1.example.org").arg(QString::fromLatin1(title).section(' ', 0, 0)));
        }
        // The index counts the Savings folder too: it was added to bank first and takes 0, the
        // five titles follow at 1 to 5, and 4 is "Online banking". Adding something to bank
        // further up shifts this; the TAN test would notice, because it checks the title.
        m_tans = bank->SubItems()[4];
        for (int i = 0; i < 50; ++i)
            m_tans->TANs().Add()->SetValue(QStringLiteral("%1").arg(734000 + i * 7));
        m_tans->TANs()[0]->Used = 45000;
        // Moving the unique_ptr hands over the database without moving the object, so m_tans, a
        // plain pointer into its tree, still points at the same entry afterwards.
        m_shot.Load(std::move(database));
        m_tab = std::make_unique<test::ViewTab>(m_shot.View());
        m_host.View = m_tab.get();
        m_host.Views = {m_tab.get()};
        m_bar = std::make_unique<TfrmTopBar>(m_host, false);
        m_bar->InitTopBar(m_shot.View().WorkingFile());
        m_bar->Show();
        // setFocus gives a widget the keyboard focus only while its window is the active one, and
        // the search test checks hasFocus on the box.
        QApplication::setActiveWindow(m_bar.get());
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs and
        // restores the options.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_bar.get()));
    }
    void TearDown() override
    {
        // The bar is destroyed while the test's options, the host and the tab are all still in
        // place; restoring the options first would change them under a living bar.
        m_bar.reset();
        ProgramOptions = m_saved;
    }

    // The screen from the bar's top-left corner, as large as size.
    QImage Grab(QSize size) const { return test::GrabScreenWhenDrawn(QRect(m_bar->frameGeometry().topLeft(), size)); }

    // Members are destroyed in reverse order, so the declaration order matters: the view outlives
    // the tab made from it, and m_settings exists before m_host, which is constructed with it.
    test::ScreenshotView m_shot;
    TProgramOptions m_saved;
    TSVIniFile m_settings{QDir::temp().filePath(QStringLiteral("sv-topbar-nav-x11.cfg"))};
    test::NavigationHost m_host{m_settings};
    std::unique_ptr<test::ViewTab> m_tab;
    std::unique_ptr<TfrmTopBar> m_bar;
    TInfo2Item* m_tans = nullptr;
};

TEST_F(TopBarNavigationX11, TheFolderPopupShowsTheTreeBelowTheFolderBox)
{
    TTopBarNavigation& navigation = m_bar->Navigation();
    m_bar->Form().cbFolder->showPopup();
    TTopBarFolderPopup& popup = navigation.FolderForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    // Savings and Servers lie one level down and show in the picture only when their parents are
    // expanded.
    popup.vtFolders().expandAll();
    // The check is against the top edge of the box, not its bottom edge, so a pop-up that covers
    // the box passes and one that starts above it fails.
    EXPECT_GE(popup.geometry().top(), m_bar->Form().cbFolder->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_TRUE(test::ScreenshotView::SaveArtifact(Grab({900, 420}), "topbar_folder_popup.png"));
    popup.hide();
}

TEST_F(TopBarNavigationX11, ARealClickOnTheFolderBoxClosesItsOpenPopupWithoutReopeningIt)
{
    QComboBox* box = m_bar->Form().cbFolder;
    // Taken before the first click, so that all three clicks (open, close, open again) are judged
    // on the same pop-up object.
    TTopBarFolderPopup& popup = m_bar->Navigation().FolderForm();
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(test::WaitUntil([&] { return !popup.isVisible(); }));
    // Well after that click, the next one opens it again: the box tells a click that closed the popup
    // by the clock, so this wait is the behaviour under test.
    QTest::qWait(int(kPopupReopenDelayMs));
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup.isVisible(); }, 2000));
    popup.hide();
}

TEST_F(TopBarNavigationX11, TheSearchPopupListsTheResultsInThreeColumns)
{
    QLineEdit* box = m_bar->Form().edtSearch;
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("mail"));
    TTopBarSearchPopup& popup = m_bar->Navigation().SearchForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    // Case does not count and the word may stand anywhere in the title: "mail" finds "Mail
    // account", "Mailing list" and "Web mail", while "Mall card" and "Online banking" stay out.
    EXPECT_EQ(m_bar->Navigation().SearchResults().rowCount(), 3);
    EXPECT_TRUE(box->hasFocus()) << "the user goes on typing while the results show";
    // The picture starts at the bar's left edge, so the pop-up's right edge is converted from
    // screen coordinates to that origin, with 20 pixels to spare. The width never drops below 900.
    const int right = popup.geometry().right() - m_bar->frameGeometry().left() + 20;
    EXPECT_TRUE(test::ScreenshotView::SaveArtifact(Grab({std::max(right, 900), 420}), "topbar_search_popup.png"));
    QTest::keyClick(box, Qt::Key_Escape);
}

TEST_F(TopBarNavigationX11, TheTanMenuShowsItsColumnsOfTwenty)
{
    // Choosing the entry gives the TAN button its menu contents; the title check below also proves
    // that m_tans is the entry meant in SetUp.
    m_bar->Navigation().DoLocateInfoItem(*m_tans);
    ASSERT_EQ(m_bar->Form().cbEntry->currentText(), QStringLiteral("Online banking"));
    // A shorter bar leaves the menu room to open its columns to the right.
    ProgramOptions.ShowServerFileSelector = ProgramOptions.TopBarShowCaptions = ProgramOptions.ShowSearchBox = false;
    m_bar->ApplyOptions();
    QToolButton* button = m_bar->Form().tbTAN;
    ASSERT_TRUE(button->isVisible());
    QMenu* menu = button->menu();
    const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
    // popup() returns at once, whereas exec() would block here until the menu closed and the keys
    // below could never be sent.
    menu->popup(below);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    auto* active = menu->findChild<QMenu*>(QStringLiteral("miActiveTAN"));
    ASSERT_NE(active, nullptr);
    // Making the submenu's entry active and pressing Right opens it as a keyboard user would, so
    // the menu places the submenu itself.
    menu->setActiveAction(active->menuAction());
    QTest::keyClick(menu, Qt::Key_Right);
    ASSERT_TRUE(test::WaitUntil([&] { return active->isVisible(); }));
    // Columns of twenty split the fifty TANs into three submenus, two full ones and one with the
    // rest.
    ASSERT_EQ(active->actions().size(), 3);
    QMenu* second = active->actions()[1]->menu();
    active->setActiveAction(active->actions()[1]);
    QTest::keyClick(active, Qt::Key_Right);
    EXPECT_TRUE(test::WaitUntil([&] { return second->isVisible(); }));
    const int right = QGuiApplication::primaryScreen()->geometry().width();
    // Menus are top-level windows with screen coordinates, so the bar's top is subtracted to get a
    // height within the picture.
    const int bottom = second->geometry().bottom() - m_bar->frameGeometry().top() + 20;
    EXPECT_TRUE(
        test::ScreenshotView::SaveArtifact(Grab({std::max(right, 600), std::max(bottom, 300)}), "topbar_tan_menu.png"));
    menu->close();
}

} // namespace
} // namespace sv
