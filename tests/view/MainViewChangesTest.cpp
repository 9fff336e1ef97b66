/*
 * Exercises the ways a view changes its database: marking it modified, admitting and adding
 * entries, updating, deleting, moving folders and toggling favourites. The tests open a database
 * through the ViewChanges fixture, often build a small item tree, call the view or its commands,
 * and then read the model, the posted messages, the recorded message boxes and the files on disk.
 * Derived fixtures prepare a folder with a second password or a container with stored documents.
 * Refusals and failures get as much attention as success: a refused change must leave no trace,
 * whereas a deletion whose document removal fails must still be carried through in the model and
 * the view.
 */
#include "tests/view/ViewChangesFixture.h"
#include "view/ViewAutoSave.h"
#include "view/ViewChanges.h"
#include "view/commands/EntryCommands.h"
#include "view/commands/FolderCommands.h"
#include "view/commands/ViewCommands.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/container/Container.h"
#include "core/crypto/EncryptedStrings.h"
#include "core/crypto/StringCipher.h"
#include "core/files/ZipArchive.h"
#include "core/model/AccessRights.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/globals/WindowMessages.h"
#include "tests/support/Bytes.h"
#include "view/lists/ViewLists.h"

#include <QFile>
#include <QTimer>

namespace sv {
namespace {

using test::ViewChanges;

TEST_F(ViewChanges, MarkModifiedStampsTheDatabaseArmsTheAutoSaveTimerAndPostsTheStatus)
{
    TMainView& view = Open();
    ProgramOptions.AutoSave = true;
    view.MarkModified(true);
    EXPECT_TRUE(view.Modified());
    EXPECT_TRUE(Database().Modified);
    // The stamp is taken from the host's clock, which the test controls, so it can be compared
    // with a known value.
    EXPECT_DOUBLE_EQ(Database().LastModified, m_host.Clock);
    ASSERT_NE(view.AutoSave().TimerAutoSave(), nullptr);
    EXPECT_TRUE(view.AutoSave().TimerAutoSave()->isActive());
    EXPECT_EQ(Posted(), std::vector<int>{WM_UPDATE_STATUS});

    // Clearing the mark must also stop the timer, or an auto-save would fire with nothing left to
    // save.
    view.MarkModified(false);
    EXPECT_FALSE(view.Modified());
    EXPECT_FALSE(view.AutoSave().TimerAutoSave()->isActive());

    // The timer is already stopped here, so an inactive timer after the next call shows that
    // marking did not start it while the option is off.
    ProgramOptions.AutoSave = false;
    view.MarkModified(true);
    EXPECT_FALSE(view.AutoSave().TimerAutoSave()->isActive());
}

TEST_F(ViewChanges, ADatabaseThatMayNotBeChangedIgnoresSettingUnlessOffline)
{
    TMainView& view = Open();
    Database().CanModify = false;
    // A marker value far from the host's clock; it would be overwritten if the refused call
    // stamped the database after all.
    Database().LastModified = 1;
    view.MarkModified(true);
    EXPECT_FALSE(view.Modified());
    EXPECT_DOUBLE_EQ(Database().LastModified, 1);
    EXPECT_TRUE(Posted().empty());

    // CanModify is still false, so it is the offline flag alone that lets the second call through.
    view.CurFile().Offline = true;
    view.MarkModified(true);
    EXPECT_TRUE(view.Modified());
}

// One refusal of the admission check: how the database is set up, the exception's class and its text.
struct AdmissionCase
{
    // Becomes the last part of the test's name, so it must be unique and consist of letters,
    // digits or underscores.
    const char* name;
    // Runs once the database is open and holds the target folder, and brings about the state that
    // has to be refused.
    std::function<void(TMainView&, TInfo2Item& folder)> setUp;
    TInfoClass infoClass;
    int status; // 404, 403, or 0 for the policy exception
    QString text;
};

// ViewChanges also serves plain TEST_F tests, so the parameter is mixed in here instead of being
// built into that fixture.
class Admission : public ViewChanges, public ::testing::WithParamInterface<AdmissionCase>
{};

TEST_P(Admission, RefusesInOrderWithTheFixedTextsAndShowsNothing)
{
    TMainView& view = Open();
    TInfo2Item* folder = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    // Taken before the set-up: a lock frees the folder, and the refusal must come before anything reads it.
    TInfo2Items* target = &folder->SubItems();
    GetParam().setUp(view, *folder);
    // Reaching the line after the call is itself a failure. Each handler checks the status as well
    // as the text, so an exception of the wrong class fails even when its message matches.
    try {
        view.Changes().CanCreateNewEntry(target, GetParam().infoClass, false);
        ADD_FAILURE() << "admitted";
    } catch (const ESVForbidden& error) {
        EXPECT_EQ(GetParam().status, 403);
        EXPECT_EQ(error.Message(), GetParam().text);
    } catch (const ESVNotFound& error) {
        EXPECT_EQ(GetParam().status, 404);
        EXPECT_EQ(error.Message(), GetParam().text);
    } catch (const EPolicyException& error) {
        EXPECT_EQ(GetParam().status, 0);
        EXPECT_EQ(error.Message(), GetParam().text);
    }
    // The refusal must reach the caller as an exception only, with no message box on the way.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

const QString kPolicyText = QStringLiteral("Adding of new entries is disabled.");

// Each case pairs one obstacle with the exact class and text of its refusal. The lambda at the end
// names the tests after the cases, for example one ending in "/Locked" rather than "/0".
INSTANTIATE_TEST_SUITE_P(Refusals, Admission,
                         ::testing::Values(AdmissionCase{"Locked",
                                                         [](TMainView& view, TInfo2Item&) { EXPECT_TRUE(view.Lock()); },
                                                         icPassword, 404, SysErrorMessage(21)},
                                           AdmissionCase{"ReadOnly",
                                                         [](TMainView& view, TInfo2Item&) {
                                                             // This case and the disabled type both answer 403,
                                                             // so it is the text, system error 19 against 1821,
                                                             // that tells which check refused.
                                                             view.CurFile().IsReadOnly = true;
                                                             view.WorkingFile()->InfoClasses =
                                                                 0; // the read-only check comes first
                                                         },
                                                         icPassword, 403, SysErrorMessage(19)},
                                           // The folder allows inserting; the disabled type is refused all the same.
                                           AdmissionCase{"TypeDisabled",
                                                         [](TMainView& view, TInfo2Item&) {
                                                             // InfoClasses is a bit mask indexed by entry class.
                                                             // With the password bit as the only one set,
                                                             // icCreditCard is refused although nothing in the
                                                             // folder forbids inserting.
                                                             view.WorkingFile()->InfoClasses = 1u << icPassword;
                                                             view.WorkingFile()->AccessPolicy = true;
                                                         },
                                                         icCreditCard, 403, SysErrorMessage(1821)},
                                           AdmissionCase{"FolderRefusesInserting",
                                                         [](TMainView& view, TInfo2Item& folder) {
                                                             view.WorkingFile()->AccessPolicy = true;
                                                             // The right is denied on the folder whose SubItems
                                                             // are the target. The entry class is not restricted
                                                             // here, so the refusal comes from the folder and
                                                             // arrives as the policy exception, not as a 403.
                                                             folder.AccessDenyFlag = rights::Create;
                                                         },
                                                         icPassword, 0, kPolicyText}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewChanges, AdmissionWithoutDatabaseAndAtTheTopLevel)
{
    TMainView& view = Open();
    view.WorkingFile()->AccessPolicy = true;
    view.WorkingFile()->CanInsert = false;
    EXPECT_THROW(view.Changes().CanCreateNewEntry(&Database().Passwords(), icPassword, true), EPolicyException);
    // CanInsert stays false, yet the entry is now admitted: at the top level that flag counts only
    // while AccessPolicy is on.
    view.WorkingFile()->AccessPolicy = false;
    EXPECT_NO_THROW(view.Changes().CanCreateNewEntry(&Database().Passwords(), icPassword, true));
    // From here the view has no database, so no list is left to pass. The check must notice this
    // before it touches the null target and answer with ESVNotFound.
    view.ClearUI();
    EXPECT_THROW(view.Changes().CanCreateNewEntry(nullptr, icPassword, true), ESVNotFound);
}

// A folder guarded by a second password, its key not entered yet in this run.
class SecondPasswordFolder : public ViewChanges
{
protected:
    void SetUp() override
    {
        Open();
        m_folder = AddItem(Database().Passwords(), QStringLiteral("Safe"), true);
        // The folder gets only the hash of the password. That marks it as guarded without making
        // the key itself available.
        m_folder->Hash = HashSecondPassword(QStringLiteral("second")).Hash;
        // A key still unlocked from earlier would let entries in without a prompt, and the tests
        // that count prompts would fail.
        UnlockedKeys().Clear();
        // The entry begins in the top-level list with an ordinary password, so a successful call
        // has to move it into the folder and protect it, and a refused one has to leave it where
        // it is.
        m_entry = Database().Passwords().AddNewItem(icPassword);
        m_entry->ID = QStringLiteral("Mail");
        m_entry->SetPass(QStringLiteral("plain secret"));
    }

    // True when the entry lies in the folder, carries the folder's hash, and its password needs
    // the second key. The last point takes two checks: UnprotectString alone must not give the
    // plain text, while GetPass, with the key unlocked, must.
    bool StoredProtected() const
    {
        return m_entry->Collection() == &m_folder->SubItems() && m_entry->Hash == m_folder->Hash &&
               UnprotectString(m_entry->Pass) != QStringLiteral("plain secret") &&
               m_entry->GetPass() == QStringLiteral("plain secret");
    }

    TInfo2Item* m_folder = nullptr;
    TInfo2Item* m_entry = nullptr;
};

TEST_F(SecondPasswordFolder, AnUnlockedKeyProtectsTheNewEntryWithoutAsking)
{
    // Checking the right password also unlocks the key for later use, which is why no prompt is
    // counted below.
    ASSERT_TRUE(m_folder->CheckSecondKey(QStringLiteral("second")));
    m_view->DoCreateNewEntry(m_folder->SubItems(), *m_entry);
    EXPECT_TRUE(StoredProtected());
    EXPECT_EQ(m_prompts->Asks, 0);
    // The order matters: the message about the added items comes before the status update that
    // follows from marking the view modified.
    EXPECT_EQ(Posted(), (std::vector<int>{test::kQueuedItemsAdded, WM_UPDATE_STATUS}));
    EXPECT_TRUE(m_view->Modified());
}

TEST_F(SecondPasswordFolder, ALockedKeyIsAskedForAndThenProtectsTheEntry)
{
    m_prompts->Password = QStringLiteral("second");
    m_view->DoCreateNewEntry(m_folder->SubItems(), *m_entry);
    EXPECT_EQ(m_prompts->Asks, 1);
    EXPECT_TRUE(StoredProtected());
}

TEST_F(SecondPasswordFolder, ACancelledPromptOrASilentCallerIsRefusedAndNothingIsAdded)
{
    // The prompt has no password set yet, which plays the part of a user who cancels. The key is
    // asked for once and then the entry is refused.
    EXPECT_THROW(m_view->DoCreateNewEntry(m_folder->SubItems(), *m_entry), ESVForbidden);
    EXPECT_EQ(m_prompts->Asks, 1);
    // The prompt could now supply the right password, but the true passed as last argument forbids
    // asking. The count staying at 1 shows that this second refusal came without a prompt.
    m_prompts->Password = QStringLiteral("second");
    EXPECT_THROW(m_view->DoCreateNewEntry(m_folder->SubItems(), *m_entry, true), ESVForbidden);
    EXPECT_EQ(m_prompts->Asks, 1);
    // The entry is still in its old list, so the refusal came before anything was moved.
    EXPECT_EQ(m_entry->Collection(), &Database().Passwords());
    EXPECT_TRUE(m_folder->SubItems().IsEmpty());
    EXPECT_TRUE(Posted().empty());
    EXPECT_FALSE(m_view->Modified());
}

TEST_F(ViewChanges, AnUpdatePostsTheChangeAndAServerRefusalPostsNothing)
{
    TMainView& view = Open();
    TInfo2Item* entry = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    view.Changes().DoUpdateEntry(*entry);
    EXPECT_EQ(Posted(), (std::vector<int>{test::kQueuedItemUpdated, WM_UPDATE_STATUS}));

    view.MarkModified(false);
    // Messages left over from the first update would make the check for an empty queue fail, so
    // they are cleared before the refused one.
    Posted();
    m_messages.Messages.clear();
    // A server database that is not offline has its update decided by the host's UpdateServerItem,
    // which returns ServerAccepts. A false answer must turn into an exception before the view is
    // marked modified or a message is posted.
    view.CurFile().Location = flDIZServer;
    view.CurFile().Offline = false;
    m_host.ServerAccepts = false;
    EXPECT_THROW(view.Changes().DoUpdateEntry(*entry), ESVException);
    EXPECT_TRUE(Posted().empty());
    EXPECT_FALSE(view.Modified());
}

// A container database with document entries, one of them inside a sub-folder.
class Documents : public ViewChanges
{
protected:
    void SetUp() override
    {
        // Documents are kept as members of the container file, so the plain format would not do
        // here.
        Open(ftVLTE);
        m_folder = AddItem(Database().Passwords(), QStringLiteral("Papers"), true);
        m_first = AddItem(m_folder->SubItems(), QStringLiteral("Lease"), false, icDocument);
        // "Deed" sits one level deeper than "Lease", so a deletion that looked only at the
        // folder's direct children would leave its document behind.
        TInfo2Item* inner = AddItem(m_folder->SubItems(), QStringLiteral("Old"), true);
        m_second = AddItem(inner->SubItems(), QStringLiteral("Deed"), false, icDocument);
        // Lies outside "Papers" and must survive when that folder is deleted.
        m_other = AddItem(Database().Passwords(), QStringLiteral("Loose"), false, icDocument);
        StoreDocuments({m_first, m_second, m_other});
    }

    TInfo2Item* m_folder = nullptr;
    TInfo2Item* m_first = nullptr;
    TInfo2Item* m_second = nullptr;
    TInfo2Item* m_other = nullptr;
};

TEST_F(Documents, DeletingAFolderRemovesEveryDocumentInsideFromTheContainer)
{
    // The names are read first because deleting the folder frees both entries and leaves m_first
    // and m_second dangling.
    const QString first = m_first->GetDocumentNameInDB();
    const QString second = m_second->GetDocumentNameInDB();
    // Comes before DeleteInfoItem because that call frees items the view's lists may still refer
    // to.
    m_view->Changes().ForgetListedItems();
    m_view->Changes().DeleteInfoItem(m_folder);
    // "Papers" and "Loose" were the two top-level items, so one remains.
    EXPECT_EQ(Database().Passwords().Count(), 1);
    const TZipArchive container = TZipArchive::OpenForReading(m_view->CurFile().LocalFileName);
    EXPECT_FALSE(container.HasMember(first));
    EXPECT_FALSE(container.HasMember(second));
    EXPECT_TRUE(m_view->CurFile().IsDocumentInDB(*m_other));
}

TEST_F(Documents, TheItemIsFreedEvenWhenRemovingItsDocumentFails)
{
    QFile::remove(m_view->CurFile().LocalFileName);
    QFile broken(m_view->CurFile().LocalFileName);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The bytes begin with the signature of a ZIP entry but no valid archive follows. The file
    // exists and can be read, yet removing a document from it fails.
    broken.write(QByteArray("PK\x03\x04 broken archive", 20));
    broken.close();
    m_view->Changes().ForgetListedItems();
    EXPECT_THROW(m_view->Changes().DeleteInfoItem(m_other), std::exception);
    // The item is gone by now, so m_other serves only as an address to look for and must not be
    // dereferenced.
    EXPECT_EQ(Database().Passwords().IndexOf(m_other), -1);
}

// A container whose documents can no longer be removed.
void BreakContainer(const QString& fileName)
{
    QFile::remove(fileName);
    QFile broken(fileName);
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The QFile destructor closes the file on return, so the bytes are on disk before the caller's
    // deletion starts.
    broken.write(QByteArray("PK\x03\x04 broken archive", 20));
}

// The two routes by which a command deletes documents at once: an entry removed for good, and a
// folder when nothing is kept in the recycle bin.
enum class TDeletion { EntryPermanently, FolderWithoutRecycleBin };

class FailedDocumentRemoval : public Documents, public ::testing::WithParamInterface<TDeletion>
{};

TEST_P(FailedDocumentRemoval, StillRebuildsTheViewAndReportsTheError)
{
    // Answers the confirmation question, without which the command would stop before it deletes
    // anything.
    m_boxes.Answer(true);
    const qsizetype before = Database().Passwords().Count();
    BreakContainer(m_view->CurFile().LocalFileName);

    if (GetParam() == TDeletion::EntryPermanently) {
        SelectFolder(&Database().Passwords(), {m_other});
        EXPECT_THROW(m_view->Commands().Entries().acDeleteExecute(true), std::exception);
    } else {
        // With no items to keep, the folder is deleted outright instead of being moved to the
        // recycle bin, so its documents must leave the broken container now and the error is
        // reached.
        Database().RecycleKeepNumber = 0;
        SelectFolder(&m_folder->SubItems());
        EXPECT_THROW(m_view->Commands().Folders().acDeleteGroupExecute(), std::exception);
    }
    // Either route takes away one top-level item: "Loose" itself, or "Papers" with all its
    // contents.
    EXPECT_EQ(Database().Passwords().Count(), before - 1);
    EXPECT_GT(m_view->Lists().FolderTreeModel().rowCount(), 0) << "the tree is built again";
    // The item has left the model although its document could not be removed, so the database
    // still needs saving.
    EXPECT_TRUE(m_view->Modified());
}

INSTANTIATE_TEST_SUITE_P(Deletions, FailedDocumentRemoval,
                         ::testing::Values(TDeletion::EntryPermanently, TDeletion::FolderWithoutRecycleBin),
                         [](const auto& info) {
                             // Without these names the two tests would be listed by index, as 0
                             // and 1.
                             return info.param == TDeletion::EntryPermanently ? "EntryPermanently"
                                                                              : "FolderWithoutRecycleBin";
                         });

TEST_F(ViewChanges, MovingNonEmptyFoldersAsksAboutEverySubItemAtEveryDepth)
{
    TMainView& view = Open();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    AddItem(bank->SubItems(), QStringLiteral("a"));
    AddItem(bank->SubItems(), QStringLiteral("b"));
    TInfo2Item* inner = AddItem(bank->SubItems(), QStringLiteral("Inner"), true);
    AddItem(inner->SubItems(), QStringLiteral("c"));
    TInfo2Item* empty = AddItem(Database().Passwords(), QStringLiteral("Empty"), true);
    TInfo2Item* entry = AddItem(Database().Passwords(), QStringLiteral("Loose"));

    // An empty folder and a plain entry have no subitems to lose sight of, so the move goes ahead
    // without a question.
    view.Changes().ConfirmMoveFolders({empty, entry});
    EXPECT_TRUE(m_boxes.Shown().empty());

    m_boxes.Answer(true);
    // The 4 subitems are a, b, Inner and, one level down, c. The loose entry adds nothing, so the
    // text for a single folder is used.
    view.Changes().ConfirmMoveFolders({bank, entry});
    EXPECT_EQ(AskedTexts(),
              QStringList{QStringLiteral(
                  "The folder \"Bank\" is not empty and contains 4 subitems. Are you sure you want to move it?")});

    m_boxes.Clear();
    // The sum is 4 for Bank, 0 for Empty and 1 for Inner, which makes 5: c is counted twice
    // because Inner is listed in its own right and also lies inside Bank. No confirmation is
    // scripted after Clear, so the question ends in EAbort.
    EXPECT_THROW(view.Changes().ConfirmMoveFolders({bank, empty, inner}), EAbort);
    EXPECT_EQ(AskedTexts(),
              QStringList{QStringLiteral(
                  "The folders are not empty and contain 5 subitems. Are you sure you want to move them?")});

    m_boxes.Clear();
    // Ticking this warning switches the question off, and the same non-empty folder then passes
    // without a box.
    WarningStorage().Warnings[10].FChecked = true;
    EXPECT_NO_THROW(view.Changes().ConfirmMoveFolders({bank}));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(ViewChanges, TheFavouriteStarTogglesTheFocusedItemOrTheShownFolderButNotTheDatabase)
{
    TMainView& view = Open();
    TInfo2Item* folder = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    TInfo2Item* entry = AddItem(folder->SubItems(), QStringLiteral("Mail"));

    // The top level is shown and nothing is selected, so the star would apply to the database
    // itself, which cannot be a favourite.
    SelectFolder(&Database().Passwords());
    view.Changes().btnFavoriteClick();
    EXPECT_TRUE(Database().Favorites.isEmpty());
    EXPECT_FALSE(view.Modified());

    // With no item selected inside it, the shown folder is the one that gets the star.
    SelectFolder(&folder->SubItems());
    view.Changes().btnFavoriteClick();
    EXPECT_EQ(Database().Favorites, QStringList{folder->FingerPrint});
    EXPECT_TRUE(view.Modified());

    SelectFolder(&folder->SubItems(), {entry});
    // Three clicks add, remove and add again, so the entry ends up as a favourite. The selected
    // entry takes precedence over the shown folder, whose own star stays untouched.
    view.Changes().btnFavoriteClick();
    view.Changes().btnFavoriteClick();
    view.Changes().btnFavoriteClick();
    EXPECT_EQ(Database().Favorites, (QStringList{folder->FingerPrint, entry->FingerPrint}));
    // A local database keeps its favourites inside itself.
    EXPECT_FALSE(QFile::exists(view.Changes().FavoritesFileName()));
}

TEST_F(ViewChanges, AServerDatabaseWritesItsSideFileAndAStaleOneBesideALocalDatabaseIsRead)
{
    TMainView& server = Open(ftVLTD, flDIZServer);
    TInfo2Item* entry = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    SelectFolder(&Database().Passwords(), {entry});
    server.Changes().btnFavoriteClick();
    // The side file takes the database's name with the extension .fav, and a later database of the
    // same name will look for it there.
    const QString sideFile = m_sandbox.Path(QStringLiteral("db.fav"));
    ASSERT_EQ(server.Changes().FavoritesFileName(), sideFile);
    QStringList stored;
    // The list is stored encrypted, so it has to be read back through the matching loader and not
    // as plain text.
    LoadStringsEncrypted(stored, sideFile);
    EXPECT_EQ(stored, QStringList{entry->FingerPrint});

    // The next local database of that name finds the stale file and takes its list.
    TMainView& local = Open();
    // No star was clicked in this local database, so the fingerprint must have come from the side
    // file.
    EXPECT_EQ(local.WorkingFile()->Favorites, QStringList{entry->FingerPrint});
}

} // namespace
} // namespace sv
