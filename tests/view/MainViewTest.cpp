/*
 * Checks what a database tab does once it has a decrypted database: taking it over, refusing it,
 * closing it, backing it up, counting expiring entries and changing second passwords. The fake
 * host stands in for the program around the view. It records calls by name in Calls, answers
 * through fields such as ServerAccepts and ReminderAnswer, and supplies a fixed clock. Part of the
 * loading work is posted and runs only when events are processed, so tests that look at its
 * effects call processEvents first. Options and host fields that loading reads have to be set
 * before the view is opened.
 */
#include "view/MainView.h"
#include "view/ViewAutoSave.h"
#include "view/ViewChanges.h"
#include "view/ViewHost.h"
#include "view/lists/ViewLists.h"

#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/view/MessageRecorder.h"
#include "tests/view/ViewFixture.h"

#include "core/common/Exceptions.h"
#include "core/crypto/KeyDerivation.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "services/folders/Paths.h"
#include "services/globals/WindowMessages.h"
#include "services/options/ProgramOptions.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

class MainView : public test::ViewFixture
{};

TEST_F(MainView, LoadingTakesTheDatabaseAndPostsStatusLocateAndAfterLoadInThatOrder)
{
    const TCurFile file = LocalFile(QStringLiteral("db.vltd"), QByteArray(1234, 'x'));
    TMRUItem* recent = m_host.Recent.Add();
    // Stored in the same form that StoredFilePath gives for the opened file, so that the view
    // finds this record.
    recent->Path = StoredFilePath(file.DisplayFileName);
    recent->LastNodeFinger = QStringLiteral("node-7");
    recent->LastItemFinger = QStringLiteral("item-9");

    TMainView& view = View(file);
    test::MessageRecorder recorder;
    // Installed before loading, so that no message of the load is missed.
    view.installEventFilter(&recorder);
    auto database = std::make_unique<TPassFile>();
    // LoadWorkingFile takes the pointer over and leaves the variable null, so the address is kept
    // here to show that the view holds this very object.
    TPassFile* raw = database.get();
    TInfo2Item* folder = database->Passwords().Add();
    folder->IsGroup = true;
    folder->FingerPrint = QStringLiteral("node-7");
    folder->SubItems().Add()->FingerPrint = QStringLiteral("item-9");

    ASSERT_TRUE(view.LoadWorkingFile(file, database));
    EXPECT_EQ(database, nullptr);
    EXPECT_EQ(view.WorkingFile(), raw);
    EXPECT_TRUE(recorder.Messages.empty()) << "posted, not sent: the load finishes first";
    QCoreApplication::processEvents();
    // A second round for whatever the handlers of the first one posted in turn.
    QCoreApplication::processEvents();

    EXPECT_EQ(recorder.Messages, (std::vector<int>{WM_UPDATE_STATUS, WM_LOCATE_START_ENTRY, WM_AFTER_LOAD}));
    // Compares only the first three calls, so later ones do not matter here. Their order does.
    EXPECT_EQ(m_host.Calls.mid(0, 3), (QStringList{"AddToMRUList", "PageControl1Change", "StartAutoMinimizeTimer"}));
    EXPECT_EQ(view.CurFile().Size, 1234);
    EXPECT_EQ(view.CurFile().CurrentNodeFinger, "node-7") << "reopens at the folder shown last";
    EXPECT_EQ(view.CurFile().CurrentItemFinger, "item-9");
    EXPECT_EQ(view.Lists().ActiveCollection(), &folder->SubItems());
    EXPECT_EQ(view.Lists().SelectedListItems(), (std::vector<TInfo2Item*>{folder->SubItems()[0]}));
    EXPECT_EQ(ProgramOptions.LastFile, file.DisplayFileName);
    EXPECT_TRUE(view.MainPanel()->isVisibleTo(&view));
    EXPECT_FALSE(view.ViewLocked());
}

// Names the step at which a load is made to fail. None lets the load through.
enum class LoadFailure { None, OpeningHours, AccessExpired, LaterStep };

class MainViewLoadFailure : public MainView, public ::testing::WithParamInterface<LoadFailure>
{};

// The failure can be switched between two loads, so one host accepts the first database and
// refuses the second.
class RefusingHost : public test::FakeViewHost
{
public:
    LoadFailure Failure = LoadFailure::None;
    void CheckDBOpenTime(TPassFile&, bool) override
    {
        if (Failure == LoadFailure::OpeningHours)
            throw ESVException(QStringLiteral("Outside the access hours."));
    }
};

// Loads one database successfully, then a second one that fails at the chosen step. Wherever it
// fails, the caller's pointer is already empty and the view holds neither the new database nor the
// previous one.
TEST_P(MainViewLoadFailure, FreesTheDatabaseAndLeavesTheViewWithoutOne)
{
    RefusingHost host;
    const TCurFile file = LocalFile(QStringLiteral("db.vltd"));
    TMainView view(m_tab, file, host);

    // A previous database is let go first, whatever happens to the new one.
    auto first = std::make_unique<TPassFile>();
    ASSERT_TRUE(view.LoadWorkingFile(file, first));

    // Set only now, because the first load has to succeed.
    host.Failure = GetParam();
    if (host.Failure == LoadFailure::LaterStep)
        host.OnAddToMRU = [] { throw ESVException(QStringLiteral("recent list broken")); };

    auto database = std::make_unique<TPassFile>();
    // Here the host throws nothing: the refusal follows from the access fields of the database
    // itself.
    if (host.Failure == LoadFailure::AccessExpired) {
        database->AccessPolicy = true;
        database->AccessLimitTime = 2;
        database->AccessCheckTime = 46000;
    }
    EXPECT_THROW(view.LoadWorkingFile(file, database), ESVException);
    EXPECT_EQ(database, nullptr);
    EXPECT_EQ(view.WorkingFile(), nullptr);
    EXPECT_FALSE(view.MainPanel()->isVisibleTo(&view));
}

// None is left out because the load would then succeed and the expected exception would not come.
INSTANTIATE_TEST_SUITE_P(EachStep, MainViewLoadFailure,
                         ::testing::Values(LoadFailure::OpeningHours, LoadFailure::AccessExpired,
                                           LoadFailure::LaterStep));

TEST_F(MainView, ADatabaseThatCannotBeTakenOverIsNamedUnderTheError)
{
    test::TRecordingMessageBoxes boxes;
    RefusingHost host;
    host.Failure = LoadFailure::OpeningHours;
    const TCurFile file = LocalFile(QStringLiteral("db.vltd"));
    TMainView view(m_tab, file, host);
    // Unlike LoadWorkingFile, this call lets no exception out. It returns false and shows the
    // error text with the file name on a line below it.
    EXPECT_FALSE(view.TakeOverDatabase(std::make_unique<TPassFile>(), file));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Outside the access hours.\n") + file.DisplayFileName});
}

TEST_F(MainView, AnExpiredDatabaseSaysSo)
{
    const TCurFile file = LocalFile(QStringLiteral("db.vltd"));
    TMainView& view = View(file);
    auto database = std::make_unique<TPassFile>();
    database->AccessPolicy = true;
    database->AccessLimitTime = 2;
    database->AccessCheckTime = 46000;
    // Caught by hand because the text is checked as well as the type. FAIL covers a load that does
    // not throw.
    try {
        view.LoadWorkingFile(file, database);
        FAIL() << "loaded an expired database";
    } catch (const ESVException& error) {
        EXPECT_EQ(error.Message(), "This database has expired. Please connect to the server to get a new "
                                   "version of the database.");
    }
}

TEST_F(MainView, AFileWithoutWriteBitsOpensWithoutChangesAndIsNotBackedUp)
{
    // Switched on so that the missing backup can only come from the file being read-only. The next
    // test is the counterpart with a writable file.
    ProgramOptions.BackuponOpen = true;
    TCurFile file = LocalFile(QStringLiteral("readonly.vltd"));
    QFile::setPermissions(file.DisplayFileName, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    TMainView& view = OpenView(file);
    // Lets the posted work after loading run. Without it, the check for a missing backup would
    // prove nothing.
    QCoreApplication::processEvents();

    EXPECT_TRUE(view.CurFile().IsReadOnly);
    ASSERT_NE(view.WorkingFile(), nullptr);
    EXPECT_FALSE(view.WorkingFile()->CanModify);
    EXPECT_FALSE(view.WorkingFile()->CanInsert);
    EXPECT_FALSE(view.WorkingFile()->CanDelete);
    EXPECT_FALSE(m_host.Calls.contains("BackupCommand"));
}

TEST_F(MainView, AWritableFileKeepsItsRightsAndIsBackedUpOnOpen)
{
    ProgramOptions.BackuponOpen = true;
    TMainView& view = OpenView(LocalFile(QStringLiteral("db.vltd")));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.CurFile().IsReadOnly);
    EXPECT_TRUE(view.WorkingFile()->CanModify);
    EXPECT_TRUE(m_host.Calls.contains("BackupCommand"));
}

// The view built first takes the entry and path from the host, and the second finds nothing left.
// The order of the two declarations therefore matters.
TEST_F(MainView, OnlyTheFirstViewTakesTheCommandLineTarget)
{
    m_host.StartEntry = QStringLiteral("ENTRY-1");
    m_host.StartPath = QStringLiteral("Work/Mail");
    TMainView first(m_tab, {}, m_host);
    TMainView second(m_tab, {}, m_host);
    EXPECT_EQ(first.StartUp().ShellEntry, "ENTRY-1");
    EXPECT_EQ(first.StartUp().ShellPath, "Work/Mail");
    EXPECT_TRUE(second.StartUp().ShellEntry.isEmpty());
    EXPECT_TRUE(second.StartUp().ShellPath.isEmpty());
}

TEST_F(MainView, ClosingUpdatesTheRecentRecordUnlessOpenedFromTheBackupStorage)
{
    for (const QString& storage : {QString(), QStringLiteral("81491c30-7eb5-444b-9c83-47b2c0a76f47")}) {
        SCOPED_TRACE(storage.toStdString());
        // Both rounds use the same file name, so a record left from the first could be found in
        // the second.
        m_host.Recent.Clear();
        TCurFile file = LocalFile(QStringLiteral("db.vltd"));
        file.FileStorageUUID = storage;
        TMRUItem* recent = m_host.Recent.Add();
        recent->Path = StoredFilePath(file.DisplayFileName);
        recent->Opened = 1;
        TMainView& view = OpenView(file);
        // Set after opening, because loading fills this field from the recent record.
        view.CurFile().CurrentNodeFinger = QStringLiteral("node-now");

        view.ClosePasswordFile();

        const bool fromBackup = !storage.isEmpty();
        // A normal close stamps the record with the host's clock and fills in the folder and file
        // name. With a storage ID set, the record keeps its old value 1 and its empty fields.
        EXPECT_EQ(recent->Opened, fromBackup ? 1 : m_host.Clock);
        EXPECT_EQ(recent->LastNodeFinger, fromBackup ? QString() : QStringLiteral("node-now"));
        EXPECT_EQ(recent->FileName, fromBackup ? QString() : QStringLiteral("db.vltd"));
        EXPECT_EQ(view.WorkingFile(), nullptr);
        EXPECT_TRUE(view.CurFile().DisplayFileName.isEmpty());
    }
}

// One combination of location and options, with Deleted telling whether the local copy must be
// gone afterwards.
struct TDeleteCase
{
    TFileLocation Location;
    bool AutoDelete;
    bool StoreServerFile;
    bool Deleted;
};

class MainViewDeleteLocalFile : public MainView, public ::testing::WithParamInterface<TDeleteCase>
{};

TEST_P(MainViewDeleteLocalFile, FollowsTheOptions)
{
    const TDeleteCase& c = GetParam();
    ProgramOptions.AutoDeleteISFile = c.AutoDelete;
    ProgramOptions.StoreServerFile = c.StoreServerFile;
    TCurFile file = LocalFile(QStringLiteral("copy.vltd"));
    file.Location = c.Location;
    // The view is not given a database, as deleting the copy depends only on the file record and
    // the options.
    TMainView& view = View(file);
    view.DeleteLocalFile();
    EXPECT_EQ(!QFile::exists(file.LocalFileName), c.Deleted);
}

// For flInternet either option is enough: AutoDelete on, or StoreServerFile off. The flHiDrive row
// shows that StoreServerFile off does not delete there by itself. The last three rows keep their
// file even with both options set the way that deletes an flInternet copy.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainViewDeleteLocalFile,
    ::testing::Values(TDeleteCase{flInternet, true, true, true}, TDeleteCase{flInternet, false, false, true},
                      TDeleteCase{flInternet, false, true, false}, TDeleteCase{flDropbox, true, true, true},
                      TDeleteCase{flHiDrive, false, false, false}, TDeleteCase{flLocal, true, false, false},
                      TDeleteCase{flUSB, true, false, false}, TDeleteCase{flDIZServer, true, false, false}));

// LastBackup counts in days, with the time of day as the fraction. Interval is in whole days.
struct TBackupCase
{
    const char* Name;
    TDateTime LastBackup;
    qint32 Interval;
    TFileLocation Location;
    bool Backed;
};

class MainViewTimedBackup : public MainView, public ::testing::WithParamInterface<TBackupCase>
{};

// The clock stands at noon of day 46000.
TEST_P(MainViewTimedBackup, CountsWholeDays)
{
    const TBackupCase& c = GetParam();
    // Keeps the backup on opening out of the way, so that only the timed one is tested.
    ProgramOptions.BackuponOpen = false;
    TCurFile file = LocalFile(QStringLiteral("db.vltd"));
    file.Location = c.Location;
    TMainView& view = OpenView(file);
    view.WorkingFile()->BackupInterval = c.Interval;
    view.WorkingFile()->LastBackup = c.LastBackup;
    view.WorkingFile()->BackupPath = m_dir.Path();
    // Opening and the lines above may have marked the database, so the mark is cleared. Afterwards
    // it tells only whether ProcessBackups stored a new backup time.
    view.MarkModified(false);

    view.ProcessBackups();
    EXPECT_EQ(m_host.Calls.contains("TimedBackup"), c.Backed);
    EXPECT_EQ(view.Modified(), c.Backed) << "a new backup time is saved with the database";
}

// Day numbers are compared, not elapsed hours. From 45999.99 to noon of day 46000 is only half a
// day, yet 46000 - 45999 = 1 reaches an interval of 1. From 45999.01 it is almost a day and a
// half, but still 1, short of 2, while 45998.99 falls on day 45998 and gives 2. Interval 0 means
// no timed backup, and an flDIZServer database gets none even when overdue.
INSTANTIATE_TEST_SUITE_P(Cases, MainViewTimedBackup,
                         ::testing::Values(TBackupCase{"LateYesterday", 45999.99, 1, flLocal, true},
                                           TBackupCase{"EarlyToday", 46000.01, 1, flLocal, false},
                                           TBackupCase{"OneDayOfTwo", 45999.01, 2, flLocal, false},
                                           TBackupCase{"TwoDaysOfTwo", 45998.99, 2, flLocal, true},
                                           TBackupCase{"NoInterval", 40000, 0, flLocal, false},
                                           TBackupCase{"ServerDatabase", 40000, 1, flDIZServer, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainView, CountsEntriesExpiringWithinTheWarningDays)
{
    ProgramOptions.DaysWarnExpired = 10;
    TMainView& view = OpenView(LocalFile(QStringLiteral("db.vltd")));
    TInfo2Items& top = view.WorkingFile()->Passwords();
    top.Add()->EDate = 46005; // within the warning days
    top.Add()->EDate = 46011; // beyond them
    top.Add()->EDate = 0;     // no expiry date
    TInfo2Item* folder = top.Add();
    folder->IsGroup = true;
    folder->EDate = 46001;                   // folders are not counted
    folder->SubItems().Add()->EDate = 45000; // long expired, inside a folder

    EXPECT_TRUE(view.AutoSave().CountExpiredItems());
    // The limit is 46000 + 10 = 46010. The entries at 46005 and at 45000 inside the folder count;
    // 46011 lies beyond it, 0 means no date, and the folder's own date is ignored.
    EXPECT_EQ(view.AutoSave().ExpiredItems(), 2);
    EXPECT_EQ(view.WorkingFile()->LastExpiryCheck, m_host.Clock);
}

// Registers two second passwords as unlocked. ApplySecondPassword is given only their hashes and
// has to find the keys by them.
class MainViewSecondPassword : public MainView
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before keys are added to the shared store.
        MainView::SetUp();
        UnlockedKeys().Add(m_old.Hash, m_old.Key);
        UnlockedKeys().Add(m_new.Hash, m_new.Key);
    }

    TInfo2Item* Entry(TInfo2Items& items, const char* name, const TSecondPasswordHash& hash)
    {
        TInfo2Item* item = items.Add();
        item->ID = QString::fromUtf8(name);
        // Set before the second key, so that ModifySecondKey has to carry the secret over. The
        // text is built from the ID, which lets a test recognise it after the key has changed.
        item->SetPass(QStringLiteral("secret of ") + item->ID);
        // An item given an empty hash keeps whatever key it started with.
        if (!hash.Hash.isEmpty()) {
            EXPECT_TRUE(item->ModifySecondKey(hash.Hash, hash.Key));
        }
        return item;
    }

    TSecondPasswordHash m_old = HashSecondPassword(u"old second");
    TSecondPasswordHash m_new = HashSecondPassword(u"new second");
};

TEST_F(MainViewSecondPassword, ReKeysOnlyItemsOnTheOldHashAndNoLinks)
{
    TMainView& view = OpenView(LocalFile(QStringLiteral("db.vltd")));
    TInfo2Items& top = view.WorkingFile()->Passwords();
    TInfo2Item* plain = Entry(top, "plain", m_old);
    TInfo2Item* already = Entry(top, "already", m_new);
    // The stored form of the password, not the readable one, so that even a needless encryption
    // under the same key could be noticed.
    const QString alreadyPass = already->Pass;
    TInfo2Item* link = Entry(top, "link", m_old);
    link->IsLink = true;
    TInfo2Item* folder = top.Add();
    folder->IsGroup = true;
    folder->ID = QStringLiteral("folder");
    TInfo2Item* inner = Entry(folder->SubItems(), "inner", m_old);

    // The old hash is passed in capitals to show that case does not matter when it is compared.
    // With a null first argument the whole database is covered, including items inside folders.
    view.Changes().ApplySecondPassword(nullptr, m_old.Hash.toUpper(), m_new.Hash);

    EXPECT_EQ(plain->Hash, m_new.Hash);
    // Reading the secret back shows that it was encrypted again under the new key, and that not
    // just the hash was replaced.
    EXPECT_EQ(plain->GetPass(), "secret of plain");
    EXPECT_EQ(inner->Hash, m_new.Hash);
    EXPECT_EQ(already->Pass, alreadyPass) << "an item on the new hash is left alone";
    EXPECT_EQ(link->Hash, m_old.Hash);
    // Counts plain, already, link, folder and inner: items that are skipped still advance the
    // progress.
    EXPECT_EQ(m_host.ProgressMaximum, 5);
    EXPECT_TRUE(view.isEnabled());
    // The calls are joined into one text because a warning is recorded together with its message,
    // so no single entry would equal the bare word.
    EXPECT_FALSE(m_host.Calls.join(' ').contains("Warning"));
}

TEST_F(MainViewSecondPassword, AServerThatRefusesGetsTheItemBackOnItsOldKey)
{
    TCurFile file = LocalFile(QStringLiteral("db.vltd"));
    file.Location = flDIZServer;
    file.Offline = true;
    TMainView& view = OpenView(file);
    TInfo2Item* item = Entry(view.WorkingFile()->Passwords(), "shared", m_old);
    m_host.ServerAccepts = false;

    view.Changes().ApplySecondPassword(nullptr, m_old.Hash, m_new.Hash);

    // Shows that the server was asked. The old hash below therefore means that the change was
    // undone, not that it was never tried.
    EXPECT_TRUE(m_host.Calls.contains("ServerUpdate:shared"));
    EXPECT_EQ(item->Hash, m_old.Hash);
    // The secret has to be readable again too, since restoring the hash alone would leave it
    // encrypted under the wrong key.
    EXPECT_EQ(item->GetPass(), "secret of shared");
}

TEST_F(MainViewSecondPassword, AnUnknownKeyIsReportedAndChangesNothing)
{
    TMainView& view = OpenView(LocalFile(QStringLiteral("db.vltd")));
    TInfo2Item* item = Entry(view.WorkingFile()->Passwords(), "plain", m_old);
    // This hash was never registered as unlocked, so there is no key to encrypt with and the run
    // ends before it touches an item.
    view.Changes().ApplySecondPassword(nullptr, m_old.Hash, QStringLiteral("00ff"));
    EXPECT_TRUE(m_host.Calls.contains("Warning:Invalid key."));
    EXPECT_EQ(item->Hash, m_old.Hash);
    // The early exit must not leave the view disabled either.
    EXPECT_TRUE(view.isEnabled());
}

// Starts at the innermost of three nested folders and checks which properties window the reminder
// opens as protection is added from the outside or taken from the database.
TEST_F(MainView, TheReminderPointsAtTheOutermostUnprotectedFolder)
{
    TMainView& view = OpenView(LocalFile(QStringLiteral("db.vltd")));
    TPassFile& database = *view.WorkingFile();
    database.MustUseSecondPass = true;
    database.Hash = QStringLiteral("database hash");
    TInfo2Item* outer = database.Passwords().Add();
    outer->IsGroup = true;
    outer->ID = QStringLiteral("outer");
    TInfo2Item* middle = outer->SubItems().Add();
    middle->IsGroup = true;
    middle->ID = QStringLiteral("middle");
    TInfo2Item* inner = middle->SubItems().Add();
    inner->IsGroup = true;
    inner->ID = QStringLiteral("inner");
    for (TInfo2Item* folder : {outer, middle, inner})
        folder->Hash.clear(); // new items inherit the database's second password
    // This answer makes the view open the properties at once, so the recorded call shows which
    // folder was chosen.
    m_host.ReminderAnswer = TSecondPasswordAnswer::SetNow;

    view.Changes().CheckMustSetSecondPassword(&inner->SubItems());
    EXPECT_EQ(m_host.Calls.filter("Properties"), QStringList{"FolderProperties:outer"});

    // With outer protected, middle becomes the outermost folder without a second password,
    // although inner has none either.
    outer->Hash = QStringLiteral("outer hash");
    // The checks compare the whole filtered list, so calls from the step before have to go.
    m_host.Calls.clear();
    view.Changes().CheckMustSetSecondPassword(&inner->SubItems());
    EXPECT_EQ(m_host.Calls.filter("Properties"), QStringList{"FolderProperties:middle"});

    // A database without a second password of its own comes before its folders, even though middle
    // and inner are still unprotected.
    database.Hash.clear();
    m_host.Calls.clear();
    view.Changes().CheckMustSetSecondPassword(&inner->SubItems());
    EXPECT_EQ(m_host.Calls.filter("Properties"), QStringList{"DatabaseProperties"});
}

TEST_F(MainView, RemindMeLaterHoldsForTheViewsLifeAndClosingDoesNot)
{
    TMainView& view = OpenView(LocalFile(QStringLiteral("db.vltd")));
    // Turns the reminder on. The database has no second password yet, so there is something to
    // remind of.
    view.WorkingFile()->MustUseSecondPass = true;
    TInfo2Items& top = view.WorkingFile()->Passwords();

    m_host.ReminderAnswer = TSecondPasswordAnswer::Closed;
    view.Changes().CheckMustSetSecondPassword(&top);
    view.Changes().CheckMustSetSecondPassword(&top);
    // Closing the question counts as no answer, so the second check asks again.
    EXPECT_EQ(m_host.Calls.count("AskReminder"), 2);

    m_host.ReminderAnswer = TSecondPasswordAnswer::Later;
    view.Changes().CheckMustSetSecondPassword(&top);
    view.Changes().CheckMustSetSecondPassword(&top);
    // The calls are not cleared in between: two questions from before, one answered with Later,
    // and none for the last check make 3.
    EXPECT_EQ(m_host.Calls.count("AskReminder"), 3);
    EXPECT_FALSE(m_host.Calls.contains("DatabaseProperties"));
}

} // namespace
} // namespace sv
