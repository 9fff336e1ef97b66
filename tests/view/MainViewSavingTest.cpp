/*
 * Exercises saving from a view: manual saves, the question on closing, locking, auto-save and the
 * recovery copies of automatic locks. Most scenarios start from a modified view whose file holds
 * the text "old file", so a changed file shows that a save reached the disk. The document writer
 * can be replaced, which lets a test fail a save or act in the middle of one. Writer, save flags,
 * options and modal count are shared program state, so the fixtures reset what could leak into the
 * next test. Auto-save ticks are mostly called directly instead of waiting for the timer.
 */
#include "view/MainView.h"
#include "view/ViewAutoSave.h"
#include "view/commands/DatabaseCommands.h"
#include "view/commands/FolderCommands.h"
#include "view/commands/ViewCommands.h"
#include "view/lists/ViewLists.h"

#include "tests/view/ViewFixture.h"

#include "core/common/Exceptions.h"
#include "core/document/BuiltDocument.h"
#include "core/files/PassFileIO.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/SaveDatabase.h"
#include "services/folders/DataFolder.h"
#include "services/globals/Globals.h"
#include "services/globals/ModalState.h"
#include "services/images/EntryImages.h"
#include "services/options/ProgramOptions.h"

#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/Bytes.h"
#include "tests/support/FileModes.h"

#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>

#include <functional>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::FileBytes;

// Writes five bytes before it throws, so the failure comes in the middle of a save. A save that
// wrote straight over the database would leave these bytes in place of "old file", which the tests
// would notice.
void FailingSaveWriter(QIODevice& target, const TBuiltDocument&, const TKey256&)
{
    target.write("<?xml", 5);
    throw EWriteError();
}

class MainViewSaving : public test::ViewFixture
{
protected:
    void TearDown() override
    {
        // The writer and both flags are global. An empty writer brings back the normal one;
        // without these resets a failing writer or a "running" save would carry over into the next
        // test.
        SetDocumentWriter({});
        SavingDatabase = false;
        SaveAsLocalFile = false;
        ViewFixture::TearDown();
    }

    // A modified view of a database whose file holds "old file" until it is saved.
    TMainView& ModifiedView()
    {
        TCurFile file = LocalFile(QStringLiteral("db.vltd"), "old file");
        file.EncType = etAES_GCM;
        auto database = std::make_unique<TPassFile>();
        database->EncType = etAES_GCM;
        TMainView& view = OpenView(file, std::move(database));
        view.WorkingFile()->Passwords().Add()->ID = QStringLiteral("Bank");
        // The item was added directly to the model, so the view is told of the change explicitly.
        // With auto-save on, this call also arms the timer.
        view.MarkModified(true);
        return view;
    }

    // Any content other than "old file" counts as saved, even a partial write. Tests of failed
    // saves therefore compare the bytes exactly where a damaged file matters.
    bool FileWasSaved() const { return FileBytes(m_view->CurFile().LocalFileName) != "old file"; }

    test::TRecordingMessageBoxes m_boxes;
};

TEST_F(MainViewSaving, SaveWritesTheDatabaseAndClearsTheModifiedState)
{
    TMainView& view = ModifiedView();
    ASSERT_TRUE(view.Commands().Database().acSaveListExecute());
    EXPECT_FALSE(view.Modified());
    EXPECT_FALSE(view.WorkingFile()->Modified);
    // Reading the file back with the view's key proves that it is a complete database, which the
    // cleared flags alone would not.
    const auto back = LoadPassFileFromFile(view.CurFile().LocalFileName, view.CurFile().Key);
    EXPECT_EQ(back->Passwords()[0]->ID, QStringLiteral("Bank"));
    EXPECT_EQ(ModalStateCount(), 0);
}

TEST_F(MainViewSaving, AFailedSaveKeepsTheOldFileAndTheModifiedState)
{
    TMainView& view = ModifiedView();
    SetDocumentWriter(FailingSaveWriter);
    EXPECT_FALSE(view.Commands().Database().acSaveListExecute());
    // Both flags must survive, the view's and the database's; if either were cleared, the unsaved
    // item could be lost without a question.
    EXPECT_TRUE(view.Modified());
    EXPECT_TRUE(view.WorkingFile()->Modified);
    EXPECT_EQ(FileBytes(view.CurFile().LocalFileName), "old file");
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_TRUE(m_boxes.Shown()[0].Caption.startsWith(QStringLiteral("Cannot save file")));
}

TEST_F(MainViewSaving, NothingHappensWhileASaveRuns)
{
    TMainView& view = ModifiedView();
    // Only the flag is set and no save really runs, so a changed file could come only from the
    // command under test.
    SavingDatabase = true;
    EXPECT_FALSE(view.Commands().Database().acSaveListExecute());
    EXPECT_FALSE(FileWasSaved());
    EXPECT_TRUE(view.Modified());
}

TEST_F(MainViewSaving, AChangeWhileTheFileIsWrittenKeepsTheDatabaseModified)
{
    TMainView& view = ModifiedView();
    SetDocumentWriter([&view](QIODevice& target, const TBuiltDocument& document, const TKey256& key) {
        // As a message handled by the waiting user-interface thread would change it.
        QMetaObject::invokeMethod(
            &view, [&view] { view.MarkModified(true); }, Qt::BlockingQueuedConnection);
        document.WriteTo(target, key);
    });
    EXPECT_TRUE(view.Commands().Database().acSaveListExecute());
    EXPECT_TRUE(FileWasSaved());
    // The document was built before the writer ran, so the later change is missing from it.
    // Finishing the save must not clear the mark set in between.
    EXPECT_TRUE(view.Modified()) << "the change is not in the file written";
}

// One situation when a tab is to be closed: the first three values after the name set it up, the
// last two are the expected results.
struct TCloseCase
{
    const char* Name;
    bool SaveRunning;
    TSaveChangesAnswer Answer;
    bool SaveFails;
    bool Continue;
    // Whether the question is put to the user at all. A save already running refuses the close
    // without asking, so Answer is not used then.
    bool Asked;
};

class MainViewCloseQuestion : public MainViewSaving, public ::testing::WithParamInterface<TCloseCase>
{};

TEST_P(MainViewCloseQuestion, ContinuesOnlyWhenNothingIsLost)
{
    const TCloseCase& c = GetParam();
    TMainView& view = ModifiedView();
    SavingDatabase = c.SaveRunning;
    m_host.SaveAnswer = c.Answer;
    if (c.SaveFails)
        SetDocumentWriter(FailingSaveWriter);

    EXPECT_EQ(view.CanContinueOnSave(), c.Continue);
    // The host records the modal depth at the moment of the question: 1 means it was asked inside
    // one modal state, -1 that it was not asked.
    EXPECT_EQ(m_host.ModalDepthWhenAsked, c.Asked ? 1 : -1);
    // The file changes only if the question was asked, answered with Save and the write worked.
    // "WhileASaveRuns" also carries the answer Save, but Asked is false, so the file must stay as
    // it was.
    EXPECT_EQ(FileWasSaved(), c.Answer == TSaveChangesAnswer::Save && c.Asked && !c.SaveFails);
    // Discarding lets the close continue but does not clear the mark: for "DoNotSave"
    // CanContinueOnSave gives true while Modified stays true.
    EXPECT_EQ(view.Modified(), !(c.Answer == TSaveChangesAnswer::Save && c.Asked && !c.SaveFails));
    EXPECT_EQ(m_boxes.Shown().size(), c.SaveFails && c.Asked ? 1u : 0u);
    EXPECT_EQ(ModalStateCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainViewCloseQuestion,
    ::testing::Values(TCloseCase{"WhileASaveRuns", true, TSaveChangesAnswer::Save, false, false, false},
                      TCloseCase{"Save", false, TSaveChangesAnswer::Save, false, true, true},
                      TCloseCase{"SaveThatFailsKeepsTheTab", false, TSaveChangesAnswer::Save, true, false, true},
                      TCloseCase{"DoNotSave", false, TSaveChangesAnswer::Discard, false, true, true},
                      TCloseCase{"Cancel", false, TSaveChangesAnswer::Cancel, false, false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainViewSaving, LockingSavesKeepsTheRecordAndFreesTheDatabase)
{
    TMainView& view = ModifiedView();
    // Taken before the lock, so that the record kept for signing in again can be compared with it.
    const QString name = view.CurFile().DisplayFileName;
    view.Lock();
    EXPECT_TRUE(FileWasSaved());
    EXPECT_TRUE(view.ViewLocked());
    EXPECT_EQ(view.WorkingFile(), nullptr);
    EXPECT_EQ(view.LockedFile().DisplayFileName, name);
    EXPECT_FALSE(view.MainPanel()->isVisibleTo(&view));

    auto database = std::make_unique<TPassFile>();
    // Signing in again starts from the locked record and hands over a database; that alone ends
    // the lock.
    ASSERT_TRUE(view.LoadWorkingFile(view.LockedFile(), database));
    EXPECT_FALSE(view.ViewLocked());
}

TEST_F(MainViewSaving, ALockWhoseSaveFailsStopsWithTheErrorAndLeavesTheDatabaseOpen)
{
    TMainView& view = ModifiedView();
    SetDocumentWriter(FailingSaveWriter);
    // A lock without an origin is one asked for by the user, so a failed save may show its error.
    // Compare the automatic locks below, which must stay silent.
    view.Lock();
    EXPECT_FALSE(view.ViewLocked());
    EXPECT_NE(view.WorkingFile(), nullptr);
    EXPECT_TRUE(view.Modified());
    EXPECT_TRUE(view.MainPanel()->isVisibleTo(&view));
    EXPECT_EQ(FileBytes(view.CurFile().LocalFileName), "old file");
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Text, EWriteError().Message());
}

TEST_F(MainViewSaving, TheTabIsNamedAfterTheLocalFileAndFollowsSaveAs)
{
    TMainView& view = ModifiedView();
    EXPECT_EQ(m_host.TabCaption, QStringLiteral("db.vltd"));
    EXPECT_EQ(m_host.TabImage, FileLocationToImageIndex(flLocal));

    view.CurFile().DisplayFileName = m_dir.Path() + QStringLiteral("/Renamed.vltd");
    // With this flag the save takes the display name as the new local file, and the tab caption
    // follows it.
    SaveAsLocalFile = true;
    ASSERT_TRUE(view.Commands().Database().acSaveListExecute());
    EXPECT_EQ(view.CurFile().LocalFileName, view.CurFile().DisplayFileName);
    EXPECT_EQ(m_host.TabCaption, QStringLiteral("Renamed.vltd"));

    view.Lock();
    view.UpdateParentCaption();
    EXPECT_EQ(m_host.TabCaption, QStringLiteral("Renamed.vltd")) << "a locked view keeps its caption";
}

// Auto-save: the view's timer is armed by every change; its ticks are driven here one by one.
class AutoSave : public MainViewSaving
{
protected:
    // Expected pace in milliseconds after a change, while no save has failed.
    static constexpr int kInterval = 2000;
    // Also in milliseconds; the wait after the first failed auto-save, and the unit in which
    // longer waits are compared.
    static constexpr int kMinute = 60 * 1000;

    TMainView& ArmedView()
    {
        // Switched on before the view is modified, because it is the change that arms the timer.
        ProgramOptions.AutoSave = true;
        TMainView& view = ModifiedView();
        EXPECT_TRUE(view.AutoSave().TimerAutoSave()->isActive());
        EXPECT_EQ(view.AutoSave().TimerAutoSave()->interval(), kInterval);
        return view;
    }

    // The tick the timer would give after its interval, with the save's warnings counted.
    size_t Tick(TMainView& view) const
    {
        const size_t before = m_boxes.Shown().size();
        view.AutoSave().TimerAutoSaveTimer();
        return m_boxes.Shown().size() - before;
    }
};

TEST_F(AutoSave, TheTimerSavesAModifiedDatabaseSilentlyByItself)
{
    TMainView& view = ArmedView();
    bool silentDuringSave = false;
    SetDocumentWriter([&silentDuringSave](QIODevice& target, const TBuiltDocument& document, const TKey256& key) {
        // Sampled inside the writer, since the flag is set just for the duration of the save and
        // is expected to be false again afterwards.
        silentDuringSave = SilentSave;
        document.WriteTo(target, key);
    });
    // An interval of zero lets the real timer fire as soon as events are processed. The deadline
    // of ten seconds keeps a timer that never saves from hanging the test.
    view.AutoSave().TimerAutoSave()->setInterval(0);
    const QDeadlineTimer deadline(10000);
    while (!FileWasSaved() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    ASSERT_TRUE(FileWasSaved());
    EXPECT_TRUE(silentDuringSave);
    EXPECT_FALSE(SilentSave);
    EXPECT_FALSE(view.Modified());
    EXPECT_FALSE(view.AutoSave().TimerAutoSave()->isActive());
    EXPECT_TRUE(m_boxes.Shown().empty());
    const auto back = LoadPassFileFromFile(view.CurFile().LocalFileName, view.CurFile().Key);
    EXPECT_EQ(back->Passwords()[0]->ID, QStringLiteral("Bank"));
}

TEST_F(AutoSave, ATickWithNothingToSaveStopsTheTimer)
{
    TMainView& view = ArmedView();
    view.MarkModified(false);
    view.AutoSave().TimerAutoSaveTimer();
    EXPECT_FALSE(view.AutoSave().TimerAutoSave()->isActive());
    EXPECT_FALSE(FileWasSaved());

    // Arms the timer again after the first half stopped it; otherwise the second check would pass
    // without testing anything.
    view.MarkModified(true);
    SavingDatabase = true;
    view.AutoSave().TimerAutoSaveTimer();
    EXPECT_FALSE(view.AutoSave().TimerAutoSave()->isActive()) << "the running save writes the changes";
    EXPECT_FALSE(FileWasSaved());
}

// While the user is busy the tick does nothing and the timer stays armed; the next tick after saves.
struct TBusyCase
{
    const char* Name;
    std::function<void(TMainView&, test::FakeViewHost&)> Begin;
    std::function<void(TMainView&, test::FakeViewHost&)> End;
    // GoogleTest uses this to print the parameter; without it a failure would show the raw bytes
    // of the struct.
    friend void PrintTo(const TBusyCase& busy, std::ostream* out) { *out << busy.Name; }
};

class AutoSaveWaits : public AutoSave, public ::testing::WithParamInterface<TBusyCase>
{};

TEST_P(AutoSaveWaits, WhileTheUserIsBusyAndSavesAtTheNextTickAfter)
{
    TMainView& view = ArmedView();
    GetParam().Begin(view, m_host);
    for (int tick = 0; tick < 3; ++tick)
        view.AutoSave().TimerAutoSaveTimer();
    EXPECT_FALSE(FileWasSaved());
    EXPECT_TRUE(view.Modified());
    EXPECT_TRUE(view.AutoSave().TimerAutoSave()->isActive());
    // Being busy is not a failure, so the interval stays at two seconds instead of growing as it
    // does after a failed save.
    EXPECT_EQ(view.AutoSave().TimerAutoSave()->interval(), kInterval);

    GetParam().End(view, m_host);
    view.AutoSave().TimerAutoSaveTimer();
    EXPECT_TRUE(FileWasSaved());
    EXPECT_FALSE(view.Modified());
    EXPECT_FALSE(view.AutoSave().TimerAutoSave()->isActive());
}

void EditFolderName(TMainView& view, test::FakeViewHost&)
{
    TInfo2Item* folder = view.WorkingFile()->Passwords().AddNewItem(icPassword);
    folder->ID = QStringLiteral("Cards");
    folder->IsGroup = true;
    // The folder was added only to the model; the tree has to be rebuilt before it has a row whose
    // caption can be edited.
    view.BuildTree();
    view.Commands().Folders().StartFolderCaptionEdit(folder->SubItems());
    // An ASSERT in a helper leaves only the helper, not the test that called it, and it needs a
    // function returning void.
    ASSERT_TRUE(view.AutoSave().IsNameEdited()) << "the caption editor is open";
}

void EndFolderNameEdit(TMainView& view, test::FakeViewHost&)
{
    QTreeView* tree = view.Lists().FoldersTree();
    // The caption editor is the widget placed on the current row, so the row must still be the
    // current one when this runs.
    QWidget* editor = tree->indexWidget(tree->currentIndex());
    ASSERT_NE(editor, nullptr);
    // As Esc does: the editor closes without a change.
    emit tree->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    ASSERT_FALSE(view.AutoSave().IsNameEdited());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoSaveWaits,
    ::testing::Values(TBusyCase{"ModalDialog", [](TMainView&, test::FakeViewHost&) { EnterModalState(); },
                                [](TMainView&, test::FakeViewHost&) { LeaveModalState(); }},
                      TBusyCase{"ProgramEnding", [](TMainView&, test::FakeViewHost& host) { host.Terminating = true; },
                                [](TMainView&, test::FakeViewHost& host) { host.Terminating = false; }},
                      TBusyCase{"FolderNameEdited", EditFolderName, EndFolderNameEdit}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AutoSave, AFailedSaveWarnsOnceKeepsTheChangesAndWaitsLongerEachTime)
{
    TMainView& view = ArmedView();
    SetDocumentWriter(FailingSaveWriter);

    EXPECT_EQ(Tick(view), 1u) << "one warning, no retry within the tick";
    EXPECT_TRUE(view.Modified());
    EXPECT_TRUE(view.WorkingFile()->Modified);
    EXPECT_EQ(FileBytes(view.CurFile().LocalFileName), "old file");
    EXPECT_TRUE(view.AutoSave().TimerAutoSave()->isActive()) << "tried again later";
    // Tick calls the handler directly, so the test reads the wait that was set instead of sitting
    // through it.
    EXPECT_EQ(view.AutoSave().TimerAutoSave()->interval(), kMinute);

    // A change meanwhile does not bring the retry back to the pace of the timer.
    view.MarkModified(true);
    EXPECT_EQ(view.AutoSave().TimerAutoSave()->interval(), kMinute);

    // The wait doubles with each failure up to a limit of 16 minutes. After the first failure set
    // 1, the six further ones give 2, 4, 8, 16, 16 and 16. Each of these ticks also gives one
    // warning of its own.
    std::vector<int> waits;
    for (int attempt = 0; attempt < 6; ++attempt) {
        EXPECT_EQ(Tick(view), 1u);
        waits.push_back(view.AutoSave().TimerAutoSave()->interval() / kMinute);
    }
    EXPECT_EQ(waits, (std::vector<int>{2, 4, 8, 16, 16, 16}));
    EXPECT_TRUE(view.Modified());

    // Once the file can be written again the next try saves and the pace is back to normal.
    SetDocumentWriter({});
    EXPECT_EQ(Tick(view), 0u);
    EXPECT_TRUE(FileWasSaved());
    EXPECT_FALSE(view.Modified());
    EXPECT_FALSE(view.AutoSave().TimerAutoSave()->isActive());
    // A new change after the successful save must start at two seconds, not at the 16 minutes
    // reached before.
    view.MarkModified(true);
    EXPECT_EQ(view.AutoSave().TimerAutoSave()->interval(), kInterval);
}

// The longer wait must be dropped by any successful save, not only by one the timer started.
// Otherwise the next change would wait a minute although the file can be written again.
TEST_F(AutoSave, AManualSaveAfterFailedAutoSavesBringsBackTheNormalPace)
{
    TMainView& view = ArmedView();
    SetDocumentWriter(FailingSaveWriter);
    Tick(view);
    ASSERT_EQ(view.AutoSave().TimerAutoSave()->interval(), kMinute);
    SetDocumentWriter({});
    ASSERT_TRUE(view.Commands().Database().acSaveListExecute());
    EXPECT_FALSE(view.Modified());
    view.MarkModified(true);
    EXPECT_EQ(view.AutoSave().TimerAutoSave()->interval(), kInterval);
}

// Automatic locks: nobody is there to answer a failed save, and nothing may be lost.
class AutomaticLock : public MainViewSaving
{
protected:
    void SetUp() override
    {
        m_previousDataFolder = DataFolder;
        // Recovery copies go below the data folder, so it is moved into the test's directory; this
        // keeps them out of the real one and lets a test count them from zero.
        DataFolder = m_dir.Path() + QStringLiteral("/data");
    }
    void TearDown() override
    {
        DataFolder = m_previousDataFolder;
        // This forced close is global too, and a test that stops early would leave it set.
        SetClosingModalDialogs(false);
        MainViewSaving::TearDown();
    }

    // The database's own file cannot be written; copies elsewhere can, unless failCopies.
    void FailTheDatabaseFile(bool failCopies = false)
    {
        SetDocumentWriter([this, failCopies](QIODevice& target, const TBuiltDocument& document, const TKey256& key) {
            // Counts the writes to tell the targets apart: write 0 is the database and fails,
            // write 1 is the recovery copy and goes through unless failCopies is set. The failing
            // writer throws, so WriteTo is not reached after it. The writer holds a pointer to the
            // fixture, and the base TearDown removes it in time.
            if (m_writes++ == 0 || failCopies)
                FailingSaveWriter(target, document, key);
            document.WriteTo(target, key);
        });
    }

    // A folder that was never created gives an empty list, so tests that expect no copy need no
    // special case.
    QStringList RecoveryCopies() const { return QDir(DataFolder + QStringLiteral("/Recovery")).entryList(QDir::Files); }

    // Signs in again with the database and waits for what the view says afterwards.
    QString UnlockAndWaitForWarning(TMainView& view)
    {
        auto database = std::make_unique<TPassFile>();
        EXPECT_TRUE(view.LoadWorkingFile(view.LockedFile(), database));
        view.EnableFileConnectedFuncs();
        // The warning may come only through the event loop, so the host's calls are searched after
        // each round for up to two seconds. An empty result means that no warning came, and the
        // caller's check then fails.
        QDeadlineTimer deadline(2000);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            for (const QString& call : m_host.Calls)
                if (call.startsWith(QStringLiteral("Warning:")))
                    return call;
        }
        return {};
    }

    QString m_previousDataFolder;
    int m_writes = 0;
};

TEST_F(AutomaticLock, AFailedSaveLeavesARecoveryCopyLocksAndTheUnlockNamesIt)
{
    TMainView& view = ModifiedView();
    // Kept from before the lock, to open the recovery copy with the key the database had.
    const TKey256 key = view.CurFile().Key;
    FailTheDatabaseFile();
    QString failure;
    ASSERT_TRUE(view.Lock(TLockOrigin::Automatic, &failure));
    EXPECT_TRUE(view.ViewLocked());
    // The database is safe in the copy, so the lock succeeds and reports no failure; the write
    // error is told at the unlock instead.
    EXPECT_TRUE(failure.isEmpty());
    EXPECT_TRUE(m_boxes.Shown().empty()) << "nobody is there to answer";
    EXPECT_EQ(FileBytes(view.LockedFile().LocalFileName), "old file");

    const QStringList copies = RecoveryCopies();
    ASSERT_EQ(copies.size(), 1);
    // The copy is named after the database with eight and six digits added, so "db.vltd" gives
    // "db-", the digits and ".vltd".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^db-\\d{8}-\\d{6}\\.vltd$")).match(copies[0]).hasMatch())
        << copies[0].toStdString();
    const QString copy = DataFolder + QStringLiteral("/Recovery/") + copies[0];
    // Octal modes: only the owner may read and write the copy, and only the owner may enter the
    // folder.
    EXPECT_EQ(test::ModeOf(copy), 0600u);
    EXPECT_EQ(test::ModeOf(DataFolder + QStringLiteral("/Recovery")), 0700u);
    const auto back = LoadPassFileFromFile(copy, key);
    ASSERT_GE(back->Passwords().Count(), 1);
    EXPECT_EQ(back->Passwords()[0]->ID, QStringLiteral("Bank"));

    const QString warning = UnlockAndWaitForWarning(view);
    EXPECT_TRUE(warning.contains(copy)) << warning.toStdString();
    EXPECT_TRUE(warning.contains(EWriteError().Message())) << warning.toStdString();
}

// With neither the file nor a copy written, locking would drop the only version of the changes.
// The view must stay open, and the reason goes back to the caller because no box may be shown.
TEST_F(AutomaticLock, WhenTheRecoveryCopyFailsTooTheViewStaysOpenAndSaysWhy)
{
    TMainView& view = ModifiedView();
    FailTheDatabaseFile(true);
    QString failure;
    EXPECT_FALSE(view.Lock(TLockOrigin::Automatic, &failure));
    EXPECT_FALSE(view.ViewLocked());
    EXPECT_NE(view.WorkingFile(), nullptr);
    EXPECT_TRUE(view.Modified());
    EXPECT_TRUE(failure.contains(QStringLiteral("could not be locked because it could not be saved")))
        << failure.toStdString();
    EXPECT_TRUE(m_boxes.Shown().empty());
    // The failing writer had already put out five bytes, yet no incomplete copy may be left in the
    // folder.
    EXPECT_TRUE(RecoveryCopies().isEmpty());
}

TEST_F(AutomaticLock, AnUnmodifiedDatabaseLocksWithoutACopy)
{
    TMainView& view = ModifiedView();
    view.MarkModified(false);
    FailTheDatabaseFile(true);
    EXPECT_TRUE(view.Lock(TLockOrigin::Automatic));
    EXPECT_TRUE(view.ViewLocked());
    EXPECT_TRUE(RecoveryCopies().isEmpty());
    // Every write would fail here, so the lock succeeds only because the writer is not called at
    // all.
    EXPECT_EQ(m_writes, 0);
}

TEST_F(AutomaticLock, TheUnlockSaysThatAClosedDialogsChangesWereDiscardedAndClearsTheForcedClose)
{
    TMainView& view = ModifiedView();
    // The save itself works in this test, so the warning at the unlock can come only from the note
    // about discarded dialogs. The unlock must also end the forced close, or later dialogs would
    // still be affected.
    SetClosingModalDialogs(true);
    view.NoteDialogsDiscarded();
    ASSERT_TRUE(view.Lock(TLockOrigin::Automatic));
    const QString warning = UnlockAndWaitForWarning(view);
    EXPECT_TRUE(warning.contains(QStringLiteral("changes were discarded"))) << warning.toStdString();
    EXPECT_FALSE(ClosingModalDialogs());
}

TEST_F(AutomaticLock, AnEndWithNobodyToAnswerKeepsTheChangesInACopyAndLeavesTheFile)
{
    TMainView& view = ModifiedView();
    const TKey256 key = view.CurFile().Key;
    // The writer works here, so the file could have been saved. It must still keep its old
    // content: the changes go only into the copy, and whether to use them is left open.
    view.KeepUnsavedChanges();
    EXPECT_FALSE(view.Modified()) << "nothing left to ask about";
    EXPECT_EQ(FileBytes(view.CurFile().LocalFileName), "old file");
    const QStringList copies = RecoveryCopies();
    ASSERT_EQ(copies.size(), 1);
    const auto back = LoadPassFileFromFile(DataFolder + QStringLiteral("/Recovery/") + copies[0], key);
    EXPECT_EQ(back->Passwords()[0]->ID, QStringLiteral("Bank"));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
} // namespace sv
