/*
 * Drives an open view through its deferred messages and checks what each one does to the lists,
 * the folder tree, the clipboard, the dialogs and the host. The ViewMessages fixture builds a
 * small database, and its Deliver helpers queue a message or a change and dispatch it before
 * returning, so a test can assert right after the call. Signal spies on the two models tell a
 * repainted row or node from a rebuilt tree, and recording fakes log which calls were made. The
 * top-bar tests plug a fake bar into the host and check when the bar answers in the view's place.
 */
#include "tests/view/ViewChangesFixture.h"

#include "databases/LoginLocalFrame.h"
#include "databases/items/MassAccessGuard.h"
#include "databases/sync/SyncView.h"
#include "services/globals/ModalState.h"
#include "services/globals/WindowMessages.h"
#include "services/neighbours/VirtualKeyboard.h"
#include "services/options/ProgramOptions.h"
#include "ui/base/TickCount.h"
#include "view/ViewActions.h"

#include "tests/databases/items/FakeItemHost.h"
#include "tests/support/ScopedInstall.h"
#include "view/lists/ViewLists.h"
#include "view/lists/ViewQuickSearch.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace sv {
namespace {

// An open view with its commands, a folder "Bank" holding "Work", and an entry "Mail" with a user name
// in the root folder; the clipboard and the tick count are the test's.
class ViewMessages : public test::ViewChanges
{
protected:
    void SetUp() override
    {
        // Tests change these global options freely, so the whole set is copied here and put back
        // in TearDown.
        m_savedOptions = ProgramOptions;
        // Every reading is 100000 ticks after the one before (100000, 200000 and so on), so no two
        // readings look close together in time.
        SetTickCountSource([this] { return m_tick += 100000; });
        SetLastUsedItem(nullptr);
        // A marker: a test that still finds "before" afterwards knows that nothing was copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // The view has to be open first, since the next line dereferences m_view and the items go
        // into its database.
        Open();
        CreateDatabaseActions(*m_view);
        m_bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
        m_work = AddItem(m_bank->SubItems(), QStringLiteral("Work"), true);
        m_mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
        m_mail->SetLogin(QStringLiteral("alice"));
        m_itemHost->ViewActive = true;
        m_itemHost->Database = &Database();
    }
    void TearDown() override
    {
        ProgramOptions = m_savedOptions;
        ClearOwnClipboard();
        // The source captures this fixture, so it must be gone before the fixture is destroyed.
        SetTickCountSource(nullptr);
    }

    // Posts the message and dispatches it at once. The dispatch takes no receiver, so whatever
    // else is waiting in the queue is delivered too, and the effects are there when the call
    // returns.
    void Deliver(int message, std::uintptr_t wParam = 0, std::uintptr_t lParam = 0)
    {
        PostMessage(m_view, message, wParam, lParam);
        QCoreApplication::sendPostedEvents();
    }

    // Queues the view's changes as the changes through it do, and runs them.
    void DeliverUpdated(const TPassFile& database, const TInfo2Item& item)
    {
        m_view->ChangeQueue().QueueItemUpdated(database, item);
        QCoreApplication::sendPostedEvents();
    }
    void DeliverAdded(const TPassFile& database, const TInfo2Items& collection)
    {
        m_view->ChangeQueue().QueueItemsAdded(database, collection);
        QCoreApplication::sendPostedEvents();
    }

    // Finds an action by its object name. The result is null for an unknown name, and the tests
    // use it unchecked, so the name must be one that CreateDatabaseActions makes in SetUp.
    QAction* Command(const char* name) const { return m_view->findChild<QAction*>(QString::fromLatin1(name)); }
    QString Clipboard() const { return QGuiApplication::clipboard()->text(); }

    std::uint32_t m_tick = 0;
    TInfo2Item* m_bank = nullptr;
    TInfo2Item* m_work = nullptr;
    TInfo2Item* m_mail = nullptr;
    TProgramOptions m_savedOptions;
    // The plain pointer lets tests set the fake's fields, while m_itemHostInstall takes the object
    // over. Members are initialised in order of declaration, so this one has to stay first.
    test::FakeItemHost* m_itemHost = new test::FakeItemHost;
    test::TScopedInstall<IItemHost> m_itemHostInstall{SetItemHost, std::unique_ptr<IItemHost>(m_itemHost)};
};

// The deferred double click.

TEST_F(ViewMessages, DoubleClickRunsBothConfiguredActionsInTurn)
{
    ProgramOptions.DblClckAction1 = 5;
    ProgramOptions.DblClckAction2 = 1;
    SelectFolder(&Database().Passwords(), {m_mail});
    QString copiedWhenPropertiesOpened;
    // The clipboard is read while the dialog is being shown. Read after the message, it would hold
    // "alice" whichever action had run first.
    m_dialogs->Look = [&](IEntryEditorView&) { copiedWhenPropertiesOpened = Clipboard(); };
    m_dialogs->Answer = false;

    Deliver(WM_ITEM_ACTIVATE);

    EXPECT_EQ(m_dialogs->Calls, QStringList{"Modify:Mail"});
    EXPECT_EQ(copiedWhenPropertiesOpened, QStringLiteral("alice")) << "the user name is copied first";
}

TEST_F(ViewMessages, DoubleClickSkipsADisabledCommand)
{
    ProgramOptions.DblClckAction1 = 5;
    ProgramOptions.DblClckAction2 = 1;
    // The entry has no user name and the copy command is switched off, so the first action has to
    // be passed over.
    m_mail->SetLogin(QString());
    SelectFolder(&Database().Passwords(), {m_mail});
    Command("acCopyUserToClip")->setEnabled(false);
    m_dialogs->Answer = false;

    Deliver(WM_ITEM_ACTIVATE);

    EXPECT_EQ(Clipboard(), QStringLiteral("before"));
    EXPECT_EQ(m_dialogs->Calls, QStringList{"Modify:Mail"}) << "the enabled second action still runs";
}

TEST_F(ViewMessages, DoubleClickInTheBinOpensThePropertiesNeverTheConfiguredAction)
{
    ProgramOptions.DblClckAction1 = 5;
    // Only the first action is configured. Had it run, the clipboard would hold "bob"; instead one
    // properties dialog is expected.
    ProgramOptions.DblClckAction2 = 0;
    TInfo2Item* old = AddItem(Database().TrashCan(), QStringLiteral("Old"));
    old->SetLogin(QStringLiteral("bob"));
    SelectFolder(&Database().TrashCan(), {old});
    m_dialogs->Answer = false;

    Deliver(WM_ITEM_ACTIVATE);

    ASSERT_EQ(m_dialogs->Calls.size(), 1);
    EXPECT_TRUE(m_dialogs->Calls[0].startsWith(QStringLiteral("Modify:Old")));
    EXPECT_EQ(Clipboard(), QStringLiteral("before"));
}

TEST_F(ViewMessages, DoubleClickOnAFolderRowOpensTheFolderAndWithoutARowDoesNothing)
{
    // For an entry this setting opens the properties, so the empty dialog log shows that a folder
    // row takes another path.
    ProgramOptions.DblClckAction1 = 1;
    SelectFolder(&Database().Passwords(), {m_bank});
    Deliver(WM_ITEM_ACTIVATE);
    EXPECT_EQ(m_view->Lists().ActiveCollection(), &m_bank->SubItems());
    EXPECT_TRUE(m_dialogs->Calls.isEmpty());

    // Lists the root again with no row selected, so the message finds nothing to act on.
    SelectFolder(&Database().Passwords());
    Deliver(WM_ITEM_ACTIVATE);
    EXPECT_EQ(m_view->Lists().ActiveCollection(), &Database().Passwords());
    EXPECT_TRUE(m_dialogs->Calls.isEmpty());
}

// The deferred folder click and the second-password reminder.

class FolderClick : public ViewMessages
{
protected:
    // Sets up a case for the reminder: the database demands second passwords and has a hash, while
    // Bank and the Work folder inside it have none. Work is the folder shown, yet the answers
    // below concern Bank, the folder above it.
    void SetUp() override
    {
        ViewMessages::SetUp();
        Database().MustUseSecondPass = true;
        Database().Hash = QStringLiteral("database hash");
        m_bank->Hash.clear();
        m_work->Hash.clear();
        SelectFolder(&m_work->SubItems());
    }

    // Counts the reminders in the host's log since the fixture was made, so the numbers add up
    // over several clicks. The cast lets the count be compared with the plain int of a test case.
    int Asked() const { return static_cast<int>(m_host.Calls.count(QStringLiteral("AskReminder"))); }
};

TEST_F(FolderClick, DoesNothingWhileLockedOrWhileADialogIsOpen)
{
    {
        // The guard marks a dialog as open until the end of this block, so only the click inside
        // it is affected.
        const TModalStateGuard modal;
        Deliver(WM_FOLDER_CLICK);
    }
    EXPECT_EQ(Asked(), 0);

    Deliver(WM_FOLDER_CLICK);
    // The same click asks as soon as the guard is gone, which shows that the open dialog was what
    // held it back.
    EXPECT_EQ(Asked(), 1);

    ASSERT_TRUE(m_view->Lock());
    Deliver(WM_FOLDER_CLICK);
    EXPECT_EQ(Asked(), 1);
}

// One answer to the reminder and what two clicks in a row lead to: a count of 2 means the second
// click asked again, 1 that the answer silenced it.
struct TReminderCase
{
    const char* Name;
    TSecondPasswordAnswer Answer;
    int AskedAfterTwoClicks;
    const char* Opened; // the properties the answer opens, empty for none
};

class ReminderAnswers : public FolderClick, public ::testing::WithParamInterface<TReminderCase>
{};

TEST_P(ReminderAnswers, DecideWhetherTheReminderComesBack)
{
    const TReminderCase& c = GetParam();
    m_host.ReminderAnswer = c.Answer;
    Deliver(WM_FOLDER_CLICK);
    Deliver(WM_FOLDER_CLICK);
    EXPECT_EQ(Asked(), c.AskedAfterTwoClicks);
    // Keeps only the log lines about properties. When there are none, value(0) yields an empty
    // string instead of reading past the end, and that equals the empty Opened of the other two
    // answers.
    const QStringList opened = m_host.Calls.filter(QStringLiteral("Properties"));
    EXPECT_EQ(opened.value(0), QString::fromUtf8(c.Opened));
}

INSTANTIATE_TEST_SUITE_P(Answers, ReminderAnswers,
                         ::testing::Values(TReminderCase{"SetSecondPassword", TSecondPasswordAnswer::SetNow, 2,
                                                         "FolderProperties:Bank"},
                                           TReminderCase{"RemindMeLater", TSecondPasswordAnswer::Later, 1, ""},
                                           TReminderCase{"Closed", TSecondPasswordAnswer::Closed, 2, ""}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FolderClick, SettingTheSecondPasswordSelectsTheFolderFirst)
{
    m_host.ReminderAnswer = TSecondPasswordAnswer::SetNow;
    Deliver(WM_FOLDER_CLICK);
    // SetUp left Work on show, so Bank being active here can only come from the answer.
    EXPECT_EQ(m_view->Lists().ActiveCollection(), &m_bank->SubItems());
}

// After the load.

TEST_F(ViewMessages, AfterTheLoadTheBackupsRunUnlessTheProgramIsEnding)
{
    ProgramOptions.BackuponOpen = true;
    // Drops what opening the view logged, so a backup found below was caused by the message.
    m_host.Calls.clear();
    m_host.Terminating = true;
    Deliver(WM_AFTER_LOAD);
    EXPECT_FALSE(m_host.Calls.contains(QStringLiteral("BackupCommand")));

    m_host.Terminating = false;
    // The same message again with only the ending flag changed, so the option alone cannot explain
    // the difference.
    Deliver(WM_AFTER_LOAD);
    EXPECT_TRUE(m_host.Calls.contains(QStringLiteral("BackupCommand")));
}

// The focus after the view is shown.

class RecordingKeyboard : public IVirtualKeyboard
{
public:
    // The edit box of each Show call in order; the other widget is ignored and Close records
    // nothing.
    std::vector<QWidget*> ShownFor;
    void Show(QWidget*, QWidget* editBox) override { ShownFor.push_back(editBox); }
    void Close() override {}
};

TEST_F(ViewMessages, TheFocusGoesToTheListOnlyWhileTheWindowIsShownAndNotMinimised)
{
    SelectFolder(&Database().Passwords(), {m_mail});
    QWidget* list = m_view->Lists().EntriesList();
    // The tab has not been shown yet in this test. QWidget::focusWidget names the child that last
    // took the focus even in an inactive window, so the check does not depend on the desktop
    // activating it.
    Deliver(WM_SHOW_VIRTUAL_KEYBOARD);
    EXPECT_NE(m_tab->focusWidget(), list);

    m_tab->showMinimized();
    Deliver(WM_SHOW_VIRTUAL_KEYBOARD);
    EXPECT_NE(m_tab->focusWidget(), list);

    m_tab->showNormal();
    Deliver(WM_SHOW_VIRTUAL_KEYBOARD);
    EXPECT_EQ(m_tab->focusWidget(), list);
}

TEST_F(ViewMessages, ALockedViewFocusesThePasswordAndOpensTheKeyboardWhenTheFrameSaysSo)
{
    auto* keyboard = new RecordingKeyboard;
    const test::TScopedInstall<IVirtualKeyboard> install{SetVirtualKeyboard,
                                                         std::unique_ptr<IVirtualKeyboard>(keyboard)};
    // The message leaves a hidden window alone, so the tab is shown before anything is checked.
    m_tab->show();
    m_view->Lock();
    ASSERT_TRUE(m_view->ViewLocked());
    QLineEdit* password = m_view->LoginFrameLocal()->PasswordEdit();
    // The click flips whether the keyboard opens by itself. If that is on at the start it is
    // turned off here, so that the first half runs without it and the click further down turns it
    // on.
    if (m_view->LoginFrameLocal()->KeyboardOpensAutomatically())
        m_view->LoginFrameLocal()->sbVirtualKbdClick();
    // Takes the focus away from the password box, so that finding it there later is the message's
    // doing.
    m_tab->setFocus();
    // The click may itself have shown the keyboard, so the record is emptied before the message is
    // sent.
    keyboard->ShownFor.clear();

    Deliver(WM_SHOW_VIRTUAL_KEYBOARD);
    EXPECT_EQ(m_tab->focusWidget(), password);
    EXPECT_TRUE(keyboard->ShownFor.empty());

    m_view->LoginFrameLocal()->sbVirtualKbdClick();
    keyboard->ShownFor.clear();
    Deliver(WM_SHOW_VIRTUAL_KEYBOARD);
    EXPECT_EQ(keyboard->ShownFor, std::vector<QWidget*>{password});
}

// A changed entry and a changed folder.

TEST_F(ViewMessages, AChangedEntryRepaintsItsRowAlone)
{
    AddItem(Database().Passwords(), QStringLiteral("Other")); // a row that stays as it is
    SelectFolder(&Database().Passwords(), {m_mail});
    // The spies are made after SelectFolder, so the signals of filling the list are not counted.
    QSignalSpy rows(&m_view->Lists().EntryListModel(), &QAbstractItemModel::dataChanged);
    QSignalSpy nodes(&m_view->Lists().FolderTreeModel(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&m_view->Lists().EntryListModel(), &QAbstractItemModel::modelReset);

    DeliverUpdated(Database(), *m_mail);

    // Has to be fatal, because the lines below read the first signal.
    ASSERT_EQ(rows.count(), 1);
    const QModelIndex mailRow =
        m_view->Lists().EntryListModel().IndexOf(m_view->Lists().EntryListModel().FindEntry(m_mail));
    // The signal carries the first and the last changed index; both on Mail's row means that no
    // other row was repainted.
    EXPECT_EQ(rows[0][0].toModelIndex().row(), mailRow.row());
    EXPECT_EQ(rows[0][1].toModelIndex().row(), mailRow.row());
    EXPECT_EQ(nodes.count(), 0) << "an entry has no node";
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(ViewMessages, AChangedFolderRepaintsItsRowAndItsNode)
{
    SelectFolder(&Database().Passwords());
    QSignalSpy rows(&m_view->Lists().EntryListModel(), &QAbstractItemModel::dataChanged);
    QSignalSpy nodes(&m_view->Lists().FolderTreeModel(), &QAbstractItemModel::dataChanged);

    DeliverUpdated(Database(), *m_bank);

    // A folder is seen in two places, as a row of the root's list and as a node of the tree, and
    // each is repainted once.
    EXPECT_EQ(rows.count(), 1);
    ASSERT_EQ(nodes.count(), 1);
    EXPECT_EQ(m_view->Lists().FolderTreeModel().NodeOf(nodes[0][0].toModelIndex()),
              m_view->Lists().FindFolderNode(&m_bank->SubItems()));
}

TEST_F(ViewMessages, AnEntryChangeOfAnotherDatabaseOrOfAnItemNotShownPaintsNothing)
{
    SelectFolder(&Database().Passwords());
    QSignalSpy rows(&m_view->Lists().EntryListModel(), &QAbstractItemModel::dataChanged);
    QSignalSpy nodes(&m_view->Lists().FolderTreeModel(), &QAbstractItemModel::dataChanged);
    TPassFile elsewhere;
    elsewhere.FingerPrint = QStringLiteral("{another database}"); // the view knows a database by it

    // Mail is on show here, so only the foreign database can be the reason that nothing is
    // painted.
    DeliverUpdated(elsewhere, *m_mail);
    // An item the view's database does not hold, as one freed since the change was queued.
    DeliverUpdated(Database(), *AddItem(elsewhere.Passwords(), QStringLiteral("Stranger")));

    EXPECT_EQ(rows.count(), 0);
    EXPECT_EQ(nodes.count(), 0);
}

class FolderContentsChanged : public ViewMessages
{
protected:
    // Starts with Bank on show and its sibling Home marked. The mark lives in the node's data and
    // not in the item, so it tells whether a node outlived a change.
    void SetUp() override
    {
        ViewMessages::SetUp();
        m_home = AddItem(Database().Passwords(), QStringLiteral("Home"), true);
        SelectFolder(&m_bank->SubItems());
        // Marks the node of Home: a node made anew has no mark.
        Node(m_home)->Data.Category = QStringLiteral("mark");
    }

    // The tree is searched by the folder's collection, not by the folder item. The result is null
    // while the folder has no node.
    TFolderTreeNode* Node(TInfo2Item* folder) const { return m_view->Lists().FindFolderNode(&folder->SubItems()); }

    TInfo2Item* m_home = nullptr;
};

TEST_F(FolderContentsChanged, RebuildsTheSubtreeOfTheChangedFolderOnly)
{
    TInfo2Item* card = AddItem(m_bank->SubItems(), QStringLiteral("Card"));
    TInfo2Item* loan = AddItem(m_bank->SubItems(), QStringLiteral("Loan"));
    SelectFolder(&m_bank->SubItems(), {card, loan});
    // Marked again, since showing the folder with a selection may have made the nodes anew since
    // SetUp.
    Node(m_home)->Data.Category = QStringLiteral("mark");
    TInfo2Item* savings = AddItem(m_bank->SubItems(), QStringLiteral("Savings"), true);
    AddItem(savings->SubItems(), QStringLiteral("Old"), true);
    // Adding to the database alone does not touch the tree; the node appears only once the change
    // is delivered.
    ASSERT_EQ(Node(savings), nullptr);

    DeliverAdded(Database(), m_bank->SubItems());

    // Looked up after the delivery, because a rebuild may have replaced the node that stood for
    // Bank before.
    TFolderTreeNode* bank = Node(m_bank);
    ASSERT_NE(bank, nullptr);
    ASSERT_NE(Node(savings), nullptr);
    EXPECT_EQ(Node(savings)->Parent(), bank);
    EXPECT_EQ(Node(savings)->ChildCount(), 1) << "the new folder's own folders come along";
    EXPECT_EQ(Node(m_home)->Data.Category, QStringLiteral("mark")) << "other folders keep their nodes";
    EXPECT_TRUE(m_view->Lists().FoldersTree()->isExpanded(m_view->Lists().FolderTreeModel().IndexOf(bank)));
    EXPECT_EQ(m_view->Lists().ActiveCollection(), &m_bank->SubItems()) << "the shown folder stays shown";
    EXPECT_NE(m_view->Lists().EntryListModel().FindEntry(savings), nullptr) << "and lists what was added";
    EXPECT_EQ(m_view->Lists().SelectedListItems(), (std::vector<TInfo2Item*>{card, loan})) << "with its selection";
}

TEST_F(FolderContentsChanged, AFolderWithoutANodeRebuildsTheWholeTree)
{
    TInfo2Item* savings = AddItem(m_bank->SubItems(), QStringLiteral("Savings"), true);
    AddItem(savings->SubItems(), QStringLiteral("Old"), true);

    // Savings was added without word to the view, so the folder named in this change has no node
    // that a partial rebuild could start from.
    DeliverAdded(Database(), savings->SubItems());

    ASSERT_NE(Node(savings), nullptr);
    EXPECT_TRUE(Node(m_home)->Data.Category.isEmpty()) << "every node is made anew";
    EXPECT_EQ(m_view->Lists().ActiveCollection(), &m_bank->SubItems());
}

TEST_F(FolderContentsChanged, AChangeOfAnotherDatabaseLeavesTheTree)
{
    TPassFile elsewhere;
    elsewhere.FingerPrint = QStringLiteral("{another database}"); // the view knows a database by it
    AddItem(m_bank->SubItems(), QStringLiteral("Savings"), true);
    DeliverAdded(elsewhere, m_bank->SubItems());
    // Only Work is counted; Savings is in the database but the tree was not told of it under the
    // right one.
    EXPECT_EQ(Node(m_bank)->ChildCount(), 1);
    EXPECT_EQ(Node(m_home)->Data.Category, QStringLiteral("mark"));
}

TEST_F(FolderContentsChanged, ABatchOfChangesRebuildsTheTreeOnceAtItsEnd)
{
    // A reset of the model marks a rebuild of the whole tree, so this counts full rebuilds.
    QSignalSpy resets(&m_view->Lists().FolderTreeModel(), &QAbstractItemModel::modelReset);
    const int statusBefore = m_host.StatusRefreshes;
    // Adds a folder and announces it through the view, which queues messages just as a change made
    // by the user would.
    const auto addFolder = [this](const QString& title) {
        TInfo2Item* folder = AddItem(m_bank->SubItems(), title, true);
        m_view->DoCreateNewEntry(m_bank->SubItems(), *folder, true);
        return folder;
    };
    TInfo2Item* last = nullptr;
    {
        // While this object lives the view holds back its rebuilds; its destructor ends the batch.
        // The nested one below must leave the rebuild to it.
        const TSyncViewUpdate batch(*m_view);
        {
            const TSyncViewUpdate nested(*m_view);
            for (const QString& title : {QStringLiteral("Card"), QStringLiteral("Loan"), QStringLiteral("Fund")}) {
                addFolder(title);
                // Dispatches inside the batch on purpose, so the messages arrive while the view is
                // still holding back.
                QCoreApplication::sendPostedEvents();
            }
        }
        // Even a direct request to build the tree has to wait for the end of the batch.
        m_view->BuildTree();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(resets.count(), 0) << "neither the added items nor a nested batch's end rebuild";
        EXPECT_EQ(Node(m_home)->Data.Category, QStringLiteral("mark"));
        EXPECT_EQ(m_host.StatusRefreshes, statusBefore);
        // Its messages are still queued when the batch ends.
        last = addFolder(QStringLiteral("Savings"));
    }
    EXPECT_EQ(resets.count(), 1);
    EXPECT_TRUE(Node(m_home)->Data.Category.isEmpty()) << "every node is made anew";
    ASSERT_NE(Node(last), nullptr);
    // Work from SetUp plus Card, Loan, Fund and Savings.
    EXPECT_EQ(Node(m_bank)->ChildCount(), 5);
    EXPECT_EQ(m_view->Lists().ActiveCollection(), &m_bank->SubItems()) << "the shown folder stays shown";
    const int statusAfter = m_host.StatusRefreshes;
    EXPECT_GT(statusAfter, statusBefore);

    // Delivers what the last folder left in the queue; the rebuild at the batch's end already
    // covered it, so neither count may move.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(resets.count(), 1) << "no message of the batch rebuilds after it";
    EXPECT_EQ(m_host.StatusRefreshes, statusAfter);
}

TEST_F(FolderContentsChanged, ABatchLeftByAnErrorStillRebuildsOnce)
{
    QSignalSpy resets(&m_view->Lists().FolderTreeModel(), &QAbstractItemModel::modelReset);
    // Leaving the block by the exception destroys the batch before the handler runs, so the one
    // rebuild has taken place by the time the count is checked.
    try {
        const TSyncViewUpdate batch(*m_view);
        TInfo2Item* folder = AddItem(m_bank->SubItems(), QStringLiteral("Card"), true);
        m_view->DoCreateNewEntry(m_bank->SubItems(), *folder, true);
        QCoreApplication::sendPostedEvents();
        throw std::runtime_error("row failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(resets.count(), 1);
    EXPECT_FALSE(m_view->Updating());
    m_view->BuildTree();
    EXPECT_EQ(resets.count(), 2) << "after the batch the tree rebuilds at once again";
}

// In top-bar mode the bar answers instead of the view.

class RecordingTopBar : public ITopBar
{
public:
    // Compared by address, so null stands for a bar that shows none of the databases here.
    const TPassFile* Shown = nullptr;
    TInfo2Item* Chosen = nullptr;
    TInfo2Items* Listed = nullptr;
    // What FocusSearchBox reports back to its caller once it has logged the call.
    bool SearchTakesFocus = true;
    QStringList Calls;
    bool ShowsDatabase(const TPassFile& database) const override { return &database == Shown; }
    TInfo2Item* SelectedItem() const override { return Chosen; }
    TInfo2Items* SelectedCollection() const override { return Listed; }
    void DoLocateInfoItem(TInfo2Item& item) override { Calls << QStringLiteral("Locate:") + item.ID; }
    void SelectFavorites() override { Calls << QStringLiteral("SelectFavorites"); }
    void InitTrees() override { Calls << QStringLiteral("InitTrees"); }
    void UpdateSelectedFolder() override { Calls << QStringLiteral("UpdateSelectedFolder"); }
    void RenameEntry(const TInfo2Item& entry) override { Calls << QStringLiteral("Rename:") + entry.ID; }
    bool FocusSearchBox() override
    {
        Calls << QStringLiteral("FocusSearchBox");
        return SearchTakesFocus;
    }
};

TEST_F(ViewMessages, InTopBarModeTheBarsChoiceIsTheViewsActiveItemAndFolder)
{
    RecordingTopBar bar;
    bar.Shown = &Database();
    bar.Chosen = m_work;
    bar.Listed = &m_bank->SubItems();
    SelectFolder(&Database().Passwords(), {m_mail});
    m_host.Bar = &bar;
    // The view's own list has Mail selected, so getting Work proves that the bar's choice wins.
    EXPECT_EQ(m_view->Changes().ActiveInfoItem(), m_work);
    EXPECT_EQ(m_view->Changes().ActiveInfoItems(), &m_bank->SubItems());
    bar.Chosen = nullptr;
    bar.Listed = nullptr;
    // No choice in the bar is an answer too: the view does not fall back on Mail, which is still
    // selected in its own list.
    EXPECT_EQ(m_view->Changes().ActiveInfoItem(), nullptr) << "the bar's favourites list no single folder";
    EXPECT_EQ(m_view->Changes().ActiveInfoItems(), nullptr);

    // A bar that shows another database never hands this view an item of that database.
    TPassFile elsewhere;
    // With the bar on another database the view's own selection counts again, although the bar
    // still offers an item.
    bar.Shown = &elsewhere;
    bar.Chosen = m_work;
    EXPECT_EQ(m_view->Changes().ActiveInfoItem(), m_mail);
    EXPECT_EQ(m_view->Changes().ActiveInfoItems(), &Database().Passwords());
    // The bar is a local of this test, so the host lets go of it before it is destroyed.
    m_host.Bar = nullptr;
    EXPECT_EQ(m_view->Changes().ActiveInfoItem(), m_mail);
}

TEST_F(ViewMessages, InTopBarModeFavoritesAndSearchGoToTheBar)
{
    RecordingTopBar bar;
    bar.Shown = &Database();
    SelectFolder(&Database().Passwords());
    m_host.Bar = &bar;
    Command("acFavorites")->trigger();
    Command("acSearch")->trigger();
    EXPECT_EQ(bar.Calls, (QStringList{"SelectFavorites", "FocusSearchBox"}));
    EXPECT_EQ(m_view->Lists().CurrentListMode, vmNormal) << "the view's own tree stays where it was";
    EXPECT_FALSE(m_view->QuickSearch().SearchBox()->hasFocus());
    // Without a bar the same command acts on the view's own lists, which shows that the bar alone
    // had diverted it.
    m_host.Bar = nullptr;
    Command("acFavorites")->trigger();
    EXPECT_EQ(m_view->Lists().CurrentListMode, vmFavorites);
}

TEST_F(ViewMessages, InTopBarModeTheBarLocatesAndFollowsTheChangesOfItsDatabase)
{
    RecordingTopBar bar;
    bar.Shown = &Database();
    m_host.Bar = &bar;
    SelectFolder(&Database().Passwords());
    QSignalSpy rows(&m_view->Lists().EntryListModel(), &QAbstractItemModel::dataChanged);

    m_view->LocateInfoItem(m_work);
    DeliverUpdated(Database(), *m_mail);
    DeliverUpdated(Database(), *m_bank);
    DeliverAdded(Database(), m_bank->SubItems());

    // One call for each of the four steps above, in their order: locating, a changed entry, a
    // changed folder, and added items.
    EXPECT_EQ(bar.Calls, (QStringList{"Locate:Work", "Rename:Mail", "UpdateSelectedFolder", "InitTrees"}));
    EXPECT_EQ(m_view->Lists().ActiveCollection(), &Database().Passwords()) << "the view itself stays where it was";
    EXPECT_EQ(rows.count(), 0);

    // The bar stays plugged in and only its database changes, so the silence below is due to that
    // check.
    bar.Shown = nullptr;
    bar.Calls.clear();
    DeliverUpdated(Database(), *m_mail);
    DeliverAdded(Database(), m_bank->SubItems());
    EXPECT_TRUE(bar.Calls.isEmpty()) << "a bar showing another database is left alone";
    m_host.Bar = nullptr;
}

TEST_F(ViewMessages, InTopBarModeARenamedFolderIsRenamedInTheBarsFolderBox)
{
    RecordingTopBar bar;
    m_host.Bar = &bar;
    SelectFolder(&m_bank->SubItems());
    TFolderTreeNode& node = *m_view->Lists().FindFolderNode(&m_bank->SubItems());
    // The first round renames while the bar shows no database, the second while it shows this one.
    // The node is renamed both times, but the bar hears of it once.
    for (const TPassFile* shown : std::vector<const TPassFile*>{nullptr, &Database()}) {
        bar.Shown = shown;
        ASSERT_TRUE(m_view->Lists().RenameFolderNode(node, QStringLiteral("Main bank")));
    }
    EXPECT_EQ(bar.Calls, QStringList{"UpdateSelectedFolder"}) << "only a bar showing this database";
    m_host.Bar = nullptr;
}

TEST_F(ViewMessages, LocatingAnItemShowsItsFolderAndSelectsItsRow)
{
    // Card lies two folders below the root on show, under Bank and then Work, so locating it has
    // to change the folder before it can select a row.
    TInfo2Item* card = AddItem(m_work->SubItems(), QStringLiteral("Card"));
    SelectFolder(&Database().Passwords(), {m_mail});
    m_view->LocateInfoItem(card);
    EXPECT_EQ(m_view->Lists().ActiveCollection(), &m_work->SubItems());
    EXPECT_EQ(m_view->Lists().SelectedListItems(), std::vector<TInfo2Item*>{card});
    EXPECT_EQ(m_view->Lists().FoldersTree()->currentIndex(),
              m_view->Lists().FolderTreeModel().IndexOf(m_view->Lists().FindFolderNode(&m_work->SubItems())));
}

} // namespace
} // namespace sv
