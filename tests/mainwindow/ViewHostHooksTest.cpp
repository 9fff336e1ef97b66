// What the views ask of the program's window, answered by the window itself: the folder Properties after the
// second-password reminder, the progress window of re-keying, the access-hours check of an offline copy and
// the idle timer after a load.
#include "mainwindow/MainWindowIdle.h"
#include "tests/mainwindow/DailyRoundFixture.h"

#include "core/common/DateTimes.h"
#include "core/crypto/KeyDerivation.h"
#include "core/files/CurFile.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "databases/LoginLocalFrame.h"
#include "mainwindow/MainViewTab.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowMenu.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/WindowMessages.h"
#include "services/options/ProgramOptions.h"
#include "services/settings/StorageLocationIds.h"
#include "tests/services/support/LocalSntpServer.h"
#include "tests/support/ModalDialogs.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "ui/base/ProgressWindow.h"
#include "ui/base/TickCount.h"
#include "view/MainView.h"
#include "view/lists/ViewFolderTreeModel.h"
#include "view/lists/ViewLists.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace sv {
namespace {

// Each hook the program must answer is the host's own member: dropping an override from
// TMainWindowViewHost turns its member pointer into the interface's and stops this file compiling.
template <auto Member, typename Signature>
constexpr bool kAnsweredByTheHost = std::is_same_v<decltype(Member), Signature TMainWindowViewHost::*>;

// Return and parameter types are compared too, so a changed signature also stops the build.
static_assert(kAnsweredByTheHost<&TMainWindowViewHost::ShowFolderProperties, void(TMainView&, TInfo2Item&)>);
static_assert(kAnsweredByTheHost<&TMainWindowViewHost::ShowProgress, void(const QString&, int)>);
static_assert(kAnsweredByTheHost<&TMainWindowViewHost::StepProgress, bool(const QString&, const QString&, int)>);
static_assert(kAnsweredByTheHost<&TMainWindowViewHost::HideProgress, void()>);
static_assert(kAnsweredByTheHost<&TMainWindowViewHost::BrowserActions, std::vector<QAction*>()>);
static_assert(kAnsweredByTheHost<&TMainWindowViewHost::MainWindowMenu, QMenu*(const QString&)>);
static_assert(kAnsweredByTheHost<&TMainWindowViewHost::CheckDBOpenTime, void(TPassFile&, bool)>);
static_assert(kAnsweredByTheHost<&TMainWindowViewHost::StartAutoMinimizeTimer, void()>);

class ViewHostHooks : public DailyRound
{
protected:
    // A test may install a tick source that refers to its own local variable. Removing it here
    // also covers a test that an ASSERT ended early, and comes before the base class's destructor.
    ~ViewHostHooks() override { SetTickCountSource(nullptr); }

    // A folder of the top level with entries of its own, none of them with a second password.
    static TInfo2Item& FolderWithEntries(TPassFile& database, const QString& name, int entries)
    {
        TInfo2Item* folder = database.Passwords().Add();
        folder->IsGroup = true;
        folder->ID = name;
        // An empty hash means no second password; the tests rely on starting without one. Entry n
        // gets "secret n", which lets a test check each password by its position.
        folder->Hash.clear();
        for (int i = 0; i < entries; ++i) {
            TInfo2Item* entry = folder->SubItems().Add();
            entry->ID = QStringLiteral("Entry %1").arg(i + 1);
            entry->SetPass(QStringLiteral("secret %1").arg(i + 1));
            entry->Hash.clear();
        }
        return *folder;
    }

    // A left click on the folder's row, as the user makes it.
    static void ClickFolder(TMainView& view, TInfo2Item& folder)
    {
        QTreeView* tree = view.Lists().FoldersTree();
        const QModelIndex index =
            view.Lists().FolderTreeModel().IndexOf(view.Lists().FindFolderNode(&folder.SubItems()));
        ASSERT_TRUE(index.isValid());
        // visualRect gives a usable place only for a row in view. It is in the viewport's
        // coordinates, and the viewport is also what receives the mouse.
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    }

    // Both halves come from one password: Hash marks the items that use it, and Key is what
    // UnlockedKeys needs to work with them.
    TSecondPasswordHash m_second = HashSecondPassword(u"folder second");
};

TEST_F(ViewHostHooks, SetSecondPasswordInTheReminderOpensTheClickedFoldersProperties)
{
    TMainView* view = OpenHome();
    ASSERT_NE(view, nullptr);
    TPassFile& database = *view->WorkingFile();
    // The database demands second passwords while the new folder has none, which is what the
    // reminder is about.
    database.MustUseSecondPass = true;
    database.Hash = m_second.Hash;
    TInfo2Item& bank = FolderWithEntries(database, QStringLiteral("Bank"), 1);
    // The folder was added straight to the model, so the tree has no node for it until it is
    // rebuilt.
    view->BuildTree();
    m_window->show();
    const TInfo2Item* opened = nullptr;
    // Takes the place of the Properties dialog and only notes which folder it was given.
    m_dialogs->Edit = [&opened](TInfo2Item& folder) { opened = &folder; };
    // What the load left to do runs first, so that the click's message is the only one waiting.
    DeliverPosted();
    QCoreApplication::processEvents();

    ClickFolder(*view, bank);
    // The reminder comes from the click's deferred message.
    QString asked;
    // Set up before the messages are delivered: the box is modal, so DeliverPosted does not return
    // until something has answered it.
    test::WhenModalOpens<QMessageBox>([&asked](QMessageBox& box) {
        asked = box.text();
        for (QAbstractButton* button : box.buttons())
            if (button->text() == QStringLiteral("Set second password"))
                button->click();
    });
    DeliverPosted();

    EXPECT_EQ(asked, QStringLiteral("Second password required."));
    EXPECT_EQ(opened, &bank) << "the folder's Properties did not open";
    EXPECT_EQ(view->Lists().ActiveCollection(), &bank.SubItems());
    // The added folder is not meant to be saved, and the view should not count as changed when the
    // window closes.
    view->MarkModified(false);
}

// The Properties action is triggered once, and a timer works inside it: it reads the progress
// window, posts the idle message and presses Cancel. Afterwards the entries must be a mixture of
// old and new hashes with each password still readable.
TEST_F(ViewHostHooks, ReKeyingShowsTheProgressWindowAndCancelStopsItLosingNothing)
{
    TMainView* view = OpenHome();
    ASSERT_NE(view, nullptr);
    // The key is unlocked beforehand, so it is at hand when the folder takes over the hash.
    UnlockedKeys().Add(m_second.Hash, m_second.Key);
    TInfo2Item& bank = FolderWithEntries(*view->WorkingFile(), QStringLiteral("Bank"), 5);
    Show(*view, bank.SubItems());
    // The folder gets a second password in its Properties, and the question to apply it is answered Yes.
    m_dialogs->Edit = [this](TInfo2Item& folder) { folder.Hash = m_second.Hash; };
    m_boxes.Answer(true);

    QString caption;
    QString detail;
    // The starting values are wrong on purpose: if the timer never finds the progress window, -1
    // and true make the checks below fail.
    int maximum = -1;
    int position = -1;
    bool lockedMeanwhile = true;
    // With an interval of zero it fires whenever events are processed, which is how it gets in
    // while trigger() is still running.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        TfrmProgress* progress = ProgressWindow();
        if (progress == nullptr || !progress->isVisible())
            return;
        // Stopped at the first sighting, so the values noted are those of the first step and
        // Cancel is pressed once.
        cancel.stop();
        caption = progress->Label1->text();
        detail = progress->Label2->text();
        maximum = progress->ProgressBar1->maximum();
        position = progress->ProgressBar1->value();
        // The idle time runs out while the entries are re-keyed.
        PostMessage(m_window.get(), WM_IDLE_ACTION, 0);
        // Delivers the message now, in the middle of the re-keying, so that the next line sees
        // whether the view gave way to it.
        QCoreApplication::sendPostedEvents(m_window.get());
        lockedMeanwhile = view->ViewLocked();
        progress->btnCancel->click();
    });
    cancel.start(0);
    // The checks follow directly, because the whole operation, from Properties to the closing
    // warning, runs within this call.
    m_window->ViewOfTab(1)->Action(QStringLiteral("acGroupProps"))->trigger();

    EXPECT_EQ(caption, QStringLiteral("Changing second password."));
    EXPECT_EQ(detail, QStringLiteral("Entry 1"));
    EXPECT_EQ(maximum, 5);
    EXPECT_EQ(position, 1);
    EXPECT_FALSE(lockedMeanwhile) << "the database was locked under the re-keying";
    EXPECT_EQ(ProgressWindow(), nullptr) << "the progress window stayed";
    EXPECT_TRUE(view->isEnabled());
    // How many entries are done when Cancel takes effect is left open between 1 and 4. The warning
    // must agree with the count: with 1 re-keyed it names 4.
    int reKeyed = 0;
    for (qsizetype i = 0; i < bank.SubItems().Count(); ++i) {
        TInfo2Item& entry = *bank.SubItems()[i];
        reKeyed += entry.Hash == m_second.Hash ? 1 : 0;
        EXPECT_EQ(entry.GetPass(), QStringLiteral("secret %1").arg(i + 1)) << "a password was lost";
    }
    EXPECT_GE(reKeyed, 1);
    EXPECT_LT(reKeyed, 5) << "Cancel did not stop the re-keying";
    EXPECT_TRUE(view->Modified());
    ASSERT_FALSE(m_boxes.Shown().empty());
    EXPECT_EQ(m_boxes.Shown().back().Type, mtWarning);
    EXPECT_EQ(m_boxes.Shown().back().Text,
              QStringLiteral("Operation aborted\n%1 items still use the previous second password.").arg(5 - reKeyed));
    view->MarkModified(false);
}

// Name becomes the end of the test's name, and Answers decides whether the local server replies to
// a request.
struct TTimeServerCase
{
    const char* Name;
    bool Answers;
};

// The base is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class OfflineCopyWithAccessHours : public ViewHostHooks, public ::testing::WithParamInterface<TTimeServerCase>
{};

TEST_P(OfflineCopyWithAccessHours, OpensOnlyWhenItsTimeServerAnswers)
{
    // A fixed moment in the past, so the opening time can match it only if it came from the server
    // and not from the computer's clock.
    constexpr qint64 serverTime = 1700000000;
    const bool answers = GetParam().Answers;
    test::LocalSntpServer server(
        [answers](const QByteArray& request) { return answers ? test::Reply(request, serverTime) : QByteArray(); });
    m_storage->Module().SntpPort = server.Port();
    // Keeps the silent case short, as it has to wait the timeout out.
    m_storage->Module().SntpTimeoutMs = 200;
    // Fills in the file and the database that the command below is to open: an offline copy from a
    // server location with access limited to 8 hours. The time server is this machine, at the port
    // set above.
    CreateWindow([this](TCurFile& file, std::unique_ptr<TPassFile>& database, TFileStorageItem*) {
        file.DisplayFileName = file.LocalFileName = m_databases + QStringLiteral("/Team.vltd");
        file.FileType = ftVLTD;
        file.Location = flDIZServer;
        file.FileStorageUUID = kLocalStorageLocationUuid;
        file.Offline = true;
        database = std::make_unique<TPassFile>();
        database->AccessPolicy = true;
        database->AccessLimitHours = 8;
        database->AccessTimeServer = QStringLiteral("127.0.0.1");
        return true;
    });
    m_window->Parts().Menu->Command(QStringLiteral("acNewList"))->trigger();
    DeliverPosted();

    // When the time cannot be checked, either no view at all or a view without a database counts
    // as refused.
    const TMainView* view = View(1);
    if (answers) {
        ASSERT_NE(view, nullptr);
        EXPECT_NE(view->WorkingFile(), nullptr);
        EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join('|').toStdString();
        // Allows for the time that passes between the reply and the check: up to two seconds
        // either way.
        EXPECT_LE(std::llabs(ToQDateTime(DBOpenTime()).toSecsSinceEpoch() - serverTime), 2);
        return;
    }
    EXPECT_TRUE(view == nullptr || view->WorkingFile() == nullptr) << "the copy opened";
    EXPECT_EQ(m_boxes.Texts(),
              QStringList{QStringLiteral("The database expiration time could not be validated.\n"
                                         "Make sure you are connected to the Internet and your firewall allows UDP "
                                         "connections on port %1.\nTime server: 127.0.0.1")
                              .arg(server.Port())});
}

// The last argument names the runs, so they end in "/Silent" and "/Answering" instead of an index.
INSTANTIATE_TEST_SUITE_P(TimeServer, OfflineCopyWithAccessHours,
                         ::testing::Values(TTimeServerCase{"Silent", false}, TTimeServerCase{"Answering", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ViewHostHooks, UnlockingReArmsTheIdleTimer)
{
    std::uint32_t now = 1000;
    // The lambda holds a reference, so adding to now moves the program's clock on, in
    // milliseconds, without waiting.
    SetTickCountSource([&now] { return now; });
    ProgramOptions.AutoMinimizeT = 60;
    ProgramOptions.IdleMinimizeT = 0;
    TMainView* view = OpenHome();
    ASSERT_NE(view, nullptr);
    m_window->ViewOfTab(1)->LockView();
    ASSERT_TRUE(view->ViewLocked());
    // Stopped by hand, so a timer found running later can only have been started by the unlocking.
    m_window->Parts().Idle->StopAutoMinimizeTimer();

    now += 55000;
    SignIn(*view, kMasterPassword);
    DeliverPosted();
    ASSERT_NE(view->WorkingFile(), nullptr);
    EXPECT_TRUE(m_window->Parts().Idle->TimerAutoMinimize()->isActive());

    // Counted from the load, 30 of the 60 seconds have passed; from before it, 85.
    now += 30000;
    // Called directly, because the timer itself runs on real time, which the replaced tick count
    // does not move.
    m_window->Parts().Idle->TimerAutoMinimizeTimer();
    EXPECT_FALSE(m_window->isMinimized());
}

} // namespace
} // namespace sv
