// The user's daily round through the main window and the real database view: create a database,

#include "ui_LoginLocalFrame.h"
// change it, save, lock, unlock, close and open it again from the recent list.
#include "tests/mainwindow/DailyRoundFixture.h"

#include "mainwindow/MainUnit.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/MainWindowMenu.h"

#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "databases/LoginLocalFrame.h"
#include "mainwindow/home/Manager.h"
#include "services/globals/WindowMessages.h"
#include "services/settings/SettingsContainer.h"
#include "tests/support/ModalDialogs.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"
#include "view/lists/ViewLists.h"
#include "view/searchdialogs/GlobalSearch.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <future>
#include <map>
#include <optional>

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST_F(DailyRound, CreateChangeSaveLockUnlockCloseAndReopen)
{
    TfrmMain& window = CreateWindow();

    // Create "Home.vlte" with the wizard's defaults: the new database opens at once.
    window.Parts().Menu->Command(QStringLiteral("acNewList"))->trigger();
    DeliverPosted();
    ASSERT_EQ(window.PageControl1()->count(), 2);
    TMainView* view = View(1);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->WorkingFile(), nullptr);
    EXPECT_EQ(window.PageControl1()->currentIndex(), 1);
    EXPECT_EQ(window.PageControl1()->tabText(1).trimmed(), QStringLiteral("Home.vlte"));
    TCurFile stored;
    stored.FileType = ftVLTE;
    stored.GetInfoFromFile(m_databases + QStringLiteral("/Home.vlte"));
    EXPECT_EQ(stored.EncType, etAES_GCM);
    EXPECT_EQ(stored.KDFType, kdfPBKDF2);
    EXPECT_EQ(stored.KDFIterations, 600000);

    // A folder "Bank" below the root: the new folder's caption edit takes the name.
    TPassFile& database = *view->WorkingFile();
    database.CanRecycleBin = true;
    Show(*view, database.Passwords());
    Menu("miNewFolder");
    ASSERT_EQ(database.Passwords().Count(), 1);
    TInfo2Item* bank = database.Passwords()[0];
    ASSERT_TRUE(
        view->Lists().RenameFolderNode(*view->Lists().FindFolderNode(&bank->SubItems()), QStringLiteral("Bank")));

    // Two password entries in it.
    Show(*view, bank->SubItems());
    m_dialogs->Edit = [](TInfo2Item& item) {
        item.ID = QStringLiteral("Online banking");
        item.SetLogin(QStringLiteral("anna"));
        item.SetPass(QStringLiteral("first password"));
        TPswField* pin = item.GetFields().Add();
        pin->Name = QStringLiteral("PIN & TAN");
        pin->SetValue(QStringLiteral("4711"));
        pin->Visible = false;
        pin->Type_ = ftProtected;
    };
    Menu("miAddPassword");
    m_dialogs->Edit = [](TInfo2Item& item) { item.ID = QStringLiteral("Old account"); };
    Menu("miAddPassword");
    ASSERT_EQ(bank->SubItems().Count(), 2);
    TInfo2Item* login = Find(bank->SubItems(), QStringLiteral("Online banking"));
    TInfo2Item* old = Find(bank->SubItems(), QStringLiteral("Old account"));
    ASSERT_TRUE(login && old);

    // Rename the folder, edit the entry, delete the second entry to the recycle bin.
    Show(*view, database.Passwords());
    ASSERT_TRUE(
        view->Lists().RenameFolderNode(*view->Lists().FindFolderNode(&bank->SubItems()), QStringLiteral("Main bank")));
    Show(*view, bank->SubItems(), login);
    m_dialogs->Edit = [](TInfo2Item& item) { item.SetPass(QStringLiteral("second password")); };
    Menu("miModify");
    Show(*view, bank->SubItems(), old);
    m_boxes.Answer(true);
    Menu("miDelete");
    EXPECT_EQ(m_boxes.Texts(),
              QStringList{QStringLiteral("Are you sure you want to move these 1 items to the Recycle Bin?")});
    EXPECT_EQ(bank->SubItems().Count(), 1);
    EXPECT_NE(Find(database.TrashCan(), QStringLiteral("Old account")), nullptr);
    EXPECT_TRUE(view->Modified());
    // The folder and entry shown last.
    Show(*view, bank->SubItems(), login);

    // Save and lock from the menu.
    Menu("miSave");
    EXPECT_FALSE(view->Modified());
    Menu("miLock");
    EXPECT_TRUE(view->ViewLocked());
    EXPECT_EQ(view->WorkingFile(), nullptr);
    EXPECT_TRUE(view->LoginFrameLocal()->isVisibleTo(view));

    // Unlock with the password.
    SignIn(*view, kMasterPassword);
    ASSERT_NE(view->WorkingFile(), nullptr);
    EXPECT_FALSE(view->ViewLocked());

    // Close the tab.
    Menu("miClose");
    DeliverPosted();
    ASSERT_EQ(window.PageControl1()->count(), 1);
    EXPECT_EQ(m_host.SaveQuestions, 0) << "nothing was left unsaved";

    // Reopen it from the recent list and sign in.
    QListWidget* recent = window.frmManager()->RecentList();
    ASSERT_EQ(recent->count(), 1);
    emit recent->itemDoubleClicked(recent->item(0));
    ASSERT_EQ(window.PageControl1()->count(), 2);
    view = View(1);
    ASSERT_NE(view, nullptr);
    SignIn(*view, kMasterPassword);
    ASSERT_NE(view->WorkingFile(), nullptr);
    EXPECT_EQ(view->CurFile().DisplayFileName, m_databases + QStringLiteral("/Home.vlte"));
    DeliverPosted();

    // Every change is there, and the folder and entry shown last are selected again.
    TPassFile& reopened = *view->WorkingFile();
    ASSERT_EQ(reopened.Passwords().Count(), 1);
    TInfo2Item* folder = reopened.Passwords()[0];
    EXPECT_EQ(folder->ID, QStringLiteral("Main bank"));
    ASSERT_EQ(folder->SubItems().Count(), 1);
    TInfo2Item* entry = folder->SubItems()[0];
    EXPECT_EQ(entry->ID, QStringLiteral("Online banking"));
    EXPECT_EQ(entry->GetLogin(), QStringLiteral("anna"));
    EXPECT_EQ(entry->GetPass(), QStringLiteral("second password"));
    ASSERT_EQ(entry->GetFields().Count(), 1);
    const TPswField& pin = *entry->GetFields()[0];
    EXPECT_EQ(pin.Name, QStringLiteral("PIN & TAN"));
    EXPECT_EQ(pin.GetValue(), QStringLiteral("4711"));
    EXPECT_FALSE(pin.Visible);
    EXPECT_EQ(pin.Type_, ftProtected);
    EXPECT_NE(Find(reopened.TrashCan(), QStringLiteral("Old account")), nullptr);
    EXPECT_EQ(view->Changes().ActiveInfoItems(), &folder->SubItems());
    EXPECT_EQ(view->Changes().ActiveInfoItem(), entry);
    EXPECT_EQ(m_boxes.Texts().size(), 1) << "no other message: " << m_boxes.Texts().join(u'\n').toStdString();
}

TEST_F(DailyRound, TheStatusBarShowsTheCurrentTabsDatabaseAndTheTabItsFile)
{
    TfrmMain& window = CreateWindow();
    window.Parts().Menu->Command(QStringLiteral("acNewList"))->trigger();
    DeliverPosted();
    TMainView* view = View(1);
    ASSERT_TRUE(view && view->WorkingFile());
    const auto panels = [&window] {
        QStringList texts;
        for (int panel = 0; panel < 5; ++panel)
            texts << window.StatusPanel(panel)->text();
        return texts;
    };
    EXPECT_EQ(panels(), (QStringList{"Sentrova Vault 19", "", "0 items", "Total: 0 Folders; 0 Entries", ""}));

    Show(*view, view->WorkingFile()->Passwords());
    Menu("miNewFolder");
    DeliverPosted();
    EXPECT_EQ(panels()[2], QStringLiteral("0 items")) << "the new folder is shown";
    EXPECT_EQ(panels()[3], QStringLiteral("Total: 1 Folders; 0 Entries"));

    // Another tab's view does not write over the current one's status.
    window.PageControl1()->setCurrentIndex(0);
    DeliverPosted();
    view->ListContents().UpdateStatusBar();
    EXPECT_EQ(panels(), (QStringList{"Sentrova Vault 19", "", "", "", ""}));
    window.PageControl1()->setCurrentIndex(1);
    DeliverPosted();
    EXPECT_EQ(panels()[3], QStringLiteral("Total: 1 Folders; 0 Entries"));

    // The caption comes from the view's local file and survives the tab changes.
    view->CurFile().LocalFileName = m_databases + QStringLiteral("/Other.vlte");
    view->UpdateParentCaption();
    EXPECT_EQ(window.PageControl1()->tabText(1), QStringLiteral("Other.vlte        "));
    window.PageControl1()->setCurrentIndex(0);
    window.PageControl1()->setCurrentIndex(1);
    EXPECT_EQ(window.PageControl1()->tabText(1), QStringLiteral("Other.vlte        "));
    view->CurFile().LocalFileName = m_databases + QStringLiteral("/Home.vlte");
}

// A failed or cancelled open closes its own tab only: the other database stays open with its unsaved
// changes, and no save question comes up for it.
class OtherTabs : public DailyRound
{
protected:
    // Database "Home" in tab 1 with one unsaved entry; the user would not save it if asked.
    TMainView& OpenChangedDatabase()
    {
        TfrmMain& window = CreateWindow();
        window.Parts().Menu->Command(QStringLiteral("acNewList"))->trigger();
        DeliverPosted();
        TMainView* view = View(1);
        EXPECT_TRUE(view && view->WorkingFile());
        Show(*view, view->WorkingFile()->Passwords());
        m_dialogs->Edit = [](TInfo2Item& item) { item.ID = QStringLiteral("Unsaved entry"); };
        Menu("miAddPassword");
        EXPECT_TRUE(view->Modified());
        m_host.SaveAnswer = TSaveChangesAnswer::Discard;
        return *view;
    }

    // A copy of the changed database opened into tab 2, its sign-in showing.
    TMainView* OpenCopyInNewTab(const TMainView& changed)
    {
        m_openChoice = m_databases + QStringLiteral("/Copy.vlte");
        EXPECT_TRUE(QFile::copy(changed.CurFile().LocalFileName, m_openChoice));
        m_window->Parts().Commands->Databases().acOpenDatabaseExecute();
        EXPECT_EQ(m_window->PageControl1()->count(), 3);
        return m_window->PageControl1()->count() == 3 ? View(2) : nullptr;
    }

    void ExpectUntouched(TMainView& changed) const
    {
        ASSERT_EQ(m_window->PageControl1()->count(), 2);
        ASSERT_EQ(View(1), &changed);
        ASSERT_NE(changed.WorkingFile(), nullptr);
        EXPECT_TRUE(changed.Modified());
        EXPECT_NE(Find(changed.WorkingFile()->Passwords(), QStringLiteral("Unsaved entry")), nullptr);
        EXPECT_EQ(m_host.SaveQuestions, 0);
        EXPECT_EQ(m_window->PageControl1()->currentIndex(), 1);
    }
};

TEST_F(OtherTabs, AFileThatIsNoDatabaseClosesOnlyItsOwnTab)
{
    TMainView& changed = OpenChangedDatabase();
    m_openChoice = m_databases + QStringLiteral("/notes.vltd");
    QFile text(m_openChoice);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text, no database\n");
    text.close();

    m_window->Parts().Commands->Databases().acOpenDatabaseExecute();
    DeliverPosted();

    ExpectUntouched(changed);
    EXPECT_EQ(m_boxes.Texts().size(), 1) << "the error of the failed open, once";
}

TEST_F(OtherTabs, ACancelledSignInClosesOnlyItsOwnTabWhenAnotherIsCurrentByThen)
{
    TMainView& changed = OpenChangedDatabase();
    TMainView* opening = OpenCopyInNewTab(changed);
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(m_window->PageControl1()->currentIndex(), 2);

    // The close is posted; the user reaches the other tab before it arrives.
    opening->LoginFrameLocal()->Form().btnCancel->click();
    m_window->PageControl1()->setCurrentIndex(1);
    DeliverPosted();

    ExpectUntouched(changed);
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

TEST_F(OtherTabs, CancelWhileTheKeyIsStillDerivedClosesTheSignInAtOnce)
{
    TMainView& changed = OpenChangedDatabase();
    TMainView* opening = OpenCopyInNewTab(changed);
    ASSERT_NE(opening, nullptr);
    // A derivation that would take as long as the test lets it.
    auto release = std::make_shared<std::promise<void>>();
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> end = ended->get_future();
    opening->LoginFrameLocal()->SetKeyDerivation(
        [released = release->get_future().share(),
         ended](const TCurFile&, int, QStringView, const std::optional<TKey256>&, const std::optional<TKey256>&) {
            released.wait();
            ended->set_value();
            return TKey256();
        });
    opening->LoginFrameLocal()->PasswordEdit()->setText(QStringLiteral("Fixture pass 1"));
    bool otherTabReached = false;
    auto lateRelease = std::make_unique<QObject>();
    QTimer::singleShot(0, m_window.get(), [&] {
        // The user goes to the other database while the key is derived, and back to cancel.
        m_window->PageControl1()->setCurrentIndex(1);
        otherTabReached = View(m_window->PageControl1()->currentIndex()) == &changed;
        m_window->PageControl1()->setCurrentIndex(2);
        opening->LoginFrameLocal()->Form().btnCancel->click();
        // Reached only by a wait that goes on after the cancel: it then ends with the derivation.
        QTimer::singleShot(0, lateRelease.get(), [release] { release->set_value(); });
    });
    opening->LoginFrameLocal()->btnOKClick();
    lateRelease.reset();
    EXPECT_EQ(end.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "still deriving";
    EXPECT_TRUE(otherTabReached);
    DeliverPosted();

    ExpectUntouched(changed);
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
    release->set_value();
    end.wait();
}

// The global search lists the tabs' entries and takes the user to the chosen one's tab and row.
TEST_F(DailyRound, GlobalSearchSwitchesToTheChosenEntrysTab)
{
    TfrmMain& window = CreateWindow();
    window.Parts().Menu->Command(QStringLiteral("acNewList"))->trigger();
    DeliverPosted();
    ASSERT_NE(View(1), nullptr);
    ASSERT_NE(View(1)->WorkingFile(), nullptr);
    TInfo2Item* entry = View(1)->WorkingFile()->Passwords().AddNewItem(icPassword);
    entry->ID = QStringLiteral("Mail account");
    window.PageControl1()->setCurrentIndex(0);
    window.PageControl1Change();

    QStringList paths;
    test::WhenModalOpens<TfrmGlobalSearch>([&](TfrmGlobalSearch& dialog) {
        auto* box = test::ChildNamed<QLineEdit>(dialog, "edtSearch");
        box->setText(QStringLiteral("mail"));
        QTest::keyClick(box, Qt::Key_Return);
        for (int row = 0; row < dialog.Results().rowCount(); ++row)
            paths << dialog.Results().index(row, 4).data().toString();
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(test::ChildNamed<QTreeView>(dialog, "vtEntries"), Qt::Key_Return);
    });
    window.Parts().Menu->Command(QStringLiteral("acGlobalSearch"))->trigger();

    EXPECT_EQ(paths, QStringList{QStringLiteral("Home.vlte/Mail account")});
    EXPECT_EQ(window.PageControl1()->currentIndex(), 1);
    EXPECT_EQ(View(1)->Changes().ActiveInfoItem(), entry);
}

// Qt runs neither of two enabled actions that share a key, so no key may be named twice in the window
// with a database open; each command keeps its own key.
TEST_F(DailyRound, NoKeyRunsTwoCommandsAndEachCommandHasItsKey)
{
    TfrmMain& window = CreateWindow();
    window.Parts().Menu->Command(QStringLiteral("acNewList"))->trigger();
    DeliverPosted();
    ASSERT_NE(View(1), nullptr);
    ASSERT_NE(View(1)->WorkingFile(), nullptr);

    std::map<QString, QStringList> byKey;
    for (QAction* action : window.findChildren<QAction*>())
        if (action->isEnabled())
            for (const QKeySequence& keys : action->shortcuts())
                byKey[keys.toString()] << action->objectName();
    for (const auto& [keys, actions] : byKey)
        EXPECT_EQ(actions.size(), 1) << keys.toStdString() << " is named on " << actions.join(u' ').toStdString();

    const std::pair<const char*, QKeySequence> expected[] = {
        {"acNewList", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)},
        {"acOpenDatabase", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O)},
        {"acLockAll", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"acGlobalSearch", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F)},
        {"acExit", QKeySequence(Qt::ALT | Qt::Key_F4)},
        {"acAdd", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"acLock", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
    };
    for (const auto& [name, keys] : expected)
        EXPECT_EQ(byKey[keys.toString()], QStringList{QString::fromLatin1(name)}) << keys.toString().toStdString();
}

} // namespace
} // namespace sv
