/*
 * Carries out changes to the open database and keeps its views in step. Adding and updating an
 * entry check that a change may be kept, alter the item, put it in the change queue and mark the
 * database modified, which restarts the autosave timer. Deletions run between emptying the two
 * lists and building the tree again, because rows and nodes hold bare pointers to items. Favorites
 * live in the database and, for server databases, also in an encrypted file beside the local copy.
 * The active item comes from the top bar when that shows this database, otherwise from the view's
 * own lists.
 */
#include "view/MainView.h"
#include "view/TopBar.h"
#include "view/ViewActionStates.h"

#include "view/ViewChangeQueue.h"
#include "view/ViewHost.h"
#include "view/commands/CommandSupport.h"
#include "view/commands/CommandTexts.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"

#include "core/common/Exceptions.h"
#include "core/crypto/EncryptedStrings.h"
#include "core/files/CurFile.h"
#include "core/model/Info2Items.h"
#include "core/model/ItemDeletion.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "services/entries/ItemAuthor.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/globals/WindowMessages.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/FormatText.h"
#include "services/texts/Translations.h"
#include "services/warnings/WarningStorage.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <exception>

namespace sv {

namespace {

constexpr int kMoveFoldersWarning = 10;

// Adds to count rather than setting it, so one total can run over several folders. A subfolder
// counts as well as its content: two entries and a subfolder holding one entry add 4.
void CountSubItems(const TInfo2Items& items, int& count)
{
    for (const TInfo2Item& item : items) {
        ++count;
        if (item.IsGroup)
            CountSubItems(item.SubItems(), count);
    }
}

} // namespace

void TMainView::MarkModified(bool modified)
{
    // With no database open the state is forced to unmodified, whatever was asked for.
    if (!FWorkingFile) {
        FModified = false;
        return;
    }
    // Without the right to modify, an online database is not marked as changed. Clearing the state
    // still passes, and so does a change to an offline copy.
    if (modified && !FWorkingFile->CanModify && !FCurFile.Offline)
        return;
    if (modified) {
        FWorkingFile->LastModified = m_host->Now();
        // The save clears the modified state only when nothing changed while it wrote.
        ++m_changeCount;
    }
    FModified = modified;
    FWorkingFile->Modified = modified;
    if (TimerAutoSave == nullptr)
        CreateAutoSaveTimer();
    // Stopped on both paths: clearing the state cancels a waiting autosave, and a further change
    // starts the wait anew.
    TimerAutoSave->stop();
    if (modified && ProgramOptions.AutoSave)
        TimerAutoSave->start();
    ActionStates().RequestUpdate();
    PostMessage(this, WM_UPDATE_STATUS);
}

void TMainView::CheckChangesAllowed(const QString& refusal) const
{
    // The database's own rights do not say it: its file may not be written, and a change that no save
    // can keep would be lost unnoticed.
    if (FCurFile.IsReadOnly)
        throw ESVForbidden(refusal.isEmpty() ? QString::fromUtf8(commandtexts::kDatabaseReadOnly) : refusal);
}

void TMainView::CanCreateNewEntry(TInfo2Items* target, TInfoClass infoClass, bool silent)
{
    (void)silent; // none of the checks asks anything
    if (!FWorkingFile || IsLocked)
        throw ESVNotFound(SysErrorMessage(ERROR_NOT_READY));
    CheckChangesAllowed(SysErrorMessage(ERROR_WRITE_PROTECT));
    const int bit = static_cast<int>(infoClass);
    // InfoClasses is a 32-bit mask with one bit for each class, so class 3 tests the mask value 8.
    // The range is checked first because shifting by a negative count or by 32 and more is
    // undefined.
    if (bit < 0 || bit > 31 || (FWorkingFile->InfoClasses & (quint32{1} << bit)) == 0)
        throw ESVForbidden(SysErrorMessage(RPC_S_UNSUPPORTED_AUTHN_LEVEL));
    if (FWorkingFile->AccessPolicy) {
        // Under an access policy the folder that owns the target decides. A null target or a top
        // collection has no owner and falls back to the database's own insert right.
        const TInfo2Item* folder = target != nullptr ? target->Owner() : nullptr;
        const bool allowed = folder != nullptr ? folder->CanInsert() : FWorkingFile->CanInsert;
        if (!allowed)
            throw EPolicyException(Translations().Text(u"IDS_27"));
    }
}

void TMainView::DoCreateNewEntry(TInfo2Items& target, TInfo2Item& item, bool silent)
{
    if (!FWorkingFile)
        throw ESVNotFound(SysErrorMessage(ERROR_NOT_READY));
    CheckChangesAllowed(SysErrorMessage(ERROR_WRITE_PROTECT));
    // A folder's protection is never dropped: a locked key is asked for, and a caller that cannot ask
    // is refused rather than storing the entry unprotected.
    const QString hash = ProtectingHash(target, *FWorkingFile);
    if (!hash.isEmpty()) {
        if (!UnlockCollectionKey(target, *FWorkingFile, silent))
            throw ESVForbidden(QString::fromUtf8(commandtexts::kSecondPasswordLocked));
        // The key is looked up and applied before the item is moved, so a refusal leaves the item
        // in the collection it came from.
        const TKey128* key = UnlockedKeys().Find(hash);
        if (key == nullptr || !item.ModifySecondKey(hash, *key))
            throw ESVForbidden(QString::fromUtf8(commandtexts::kSecondPasswordLocked));
    }
    if (item.Collection() != &target)
        item.MoveTo(target);
    SetItemAuthor(FWorkingFile->ServerUser, item);
    // An online server database cannot be changed without its server: nothing is sent and nothing is posted.
    if (IsServerDatabase(FCurFile) && !FCurFile.Offline)
        throw EFeatureNotAvailable();
    m_changeQueue->QueueItemsAdded(*FWorkingFile, target);
    MarkModified(true);
}

void TMainView::DoUpdateEntry(TInfo2Item& item)
{
    if (!FWorkingFile)
        throw ESVNotFound(SysErrorMessage(ERROR_NOT_READY));
    CheckChangesAllowed();
    SetItemAuthor(FWorkingFile->ServerUser, item);
    // The server is asked before anything is queued or marked, so its refusal leaves the queue and
    // the modified state as they were.
    if (IsServerDatabase(FCurFile) && !FCurFile.Offline && !m_host->UpdateServerItem(*this, item))
        throw ESVException(QString::fromUtf8(commandtexts::kServerRefused));
    m_changeQueue->QueueItemUpdated(*FWorkingFile, item);
    MarkModified(true);
}

void TMainView::DeleteInfoItem(TInfo2Item* item)
{
    DeleteItemWithDocuments(item, FCurFile.DocumentRemover());
}

void TMainView::DeleteNodeEntry(TInfo2Item* item)
{
    // The list shows its folder again, without the item; its row is never read after the item went.
    if (item != nullptr && EntryListModel().FindEntry(item) != nullptr)
        ShowFolder(SelectedFolderNode());
}

void TMainView::DeleteNodeFolder(TInfo2Items* collection)
{
    // A collection without an ordinary folder node is not shown in the tree, so there is nothing
    // to rebuild.
    if (collection == nullptr || FindFolderNode(collection) == nullptr)
        return;
    // The old nodes may point at freed folders: the tree is emptied before it is built again.
    ForgetListedItems();
    BuildTree();
}

// Must run before listed items are freed, as rows and nodes point straight at them. Whoever calls
// it has to build the tree again afterwards.
void TMainView::ForgetListedItems()
{
    EntryListModel().Clear();
    FolderTreeModel().Clear();
}

// Needs an open database. A deletion that throws may already have removed some items, so the
// recycle bin settings, the tree and the modified mark are dealt with first and the exception is
// passed on last.
void TMainView::RunDeletion(const std::function<void()>& deleteItems)
{
    ForgetListedItems();
    std::exception_ptr failure;
    try {
        deleteItems();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        FWorkingFile->ApplyRecycleBinSettings(FCurFile.DocumentRemover());
    } catch (...) {
        // The failure of the deletion itself wins; one from the recycle bin step is kept only when
        // the deletion went through.
        if (!failure)
            failure = std::current_exception();
    }
    BuildTree();
    MarkModified(true);
    if (failure)
        std::rethrow_exception(failure);
}

// Adds a category the database does not list yet. It does not mark the database modified; that is
// left to the caller.
void TMainView::CheckCategory(const QString& category)
{
    if (category.isEmpty() || !FWorkingFile || FWorkingFile->Categories.IndexOf(category) >= 0)
        return;
    FWorkingFile->Categories.Add(category);
}

// Returns quietly when the move may go on and throws EAbort when the user declines, which ends the
// caller's command. Null items and plain entries are passed over.
void TMainView::ConfirmMoveFolders(const std::vector<TInfo2Item*>& items)
{
    if (WarningStorage().Warnings[kMoveFoldersWarning].FChecked)
        return;
    int count = 0;
    int folders = 0;
    QString firstName;
    for (const TInfo2Item* item : items) {
        if (item == nullptr || !item->IsGroup)
            continue;
        if (folders++ == 0)
            firstName = item->ID;
        CountSubItems(item->SubItems(), count);
    }
    // The count holds what lies below the folders, not the folders themselves, so empty folders
    // move without a question. Two folders with 3 and 0 items inside give folders 2 and count 3,
    // hence the text without a name.
    if (count == 0)
        return;
    const QString text =
        folders == 1 ? FormatText(QString::fromUtf8(commandtexts::txtDoYouMove), {firstName, std::int64_t{count}})
                     : FormatText(QString::fromUtf8(commandtexts::txtDoYouMove2), {std::int64_t{count}});
    if (!MessageBoxes().AskWarningQuestion(QString(), text))
        throw EAbort();
}

void TMainView::btnFavoriteClick()
{
    if (!FWorkingFile)
        return;
    TInfo2Item* item = ActiveInfoItem();
    // With no item selected the shown folder itself is toggled. The top collection has no owner,
    // so the click then does nothing.
    if (item == nullptr)
        if (TInfo2Items* shown = ActiveInfoItems())
            item = shown->Owner();
    if (item == nullptr)
        return;
    CheckChangesAllowed();
    QStringList& favorites = FWorkingFile->Favorites;
    if (favorites.contains(item->FingerPrint))
        favorites.removeAll(item->FingerPrint);
    else
        favorites.append(item->FingerPrint);
    RefreshCurrentView();
    MarkModified(true);
    if (IsServerDatabase(FCurFile))
        SaveFavoritesFile();
}

// Only the last suffix is replaced: a local file "my.data.db" gives "my.data.fav" in the same
// directory. An empty result means there is no local file, and saving and loading both stop on it.
QString TMainView::FavoritesFileName() const
{
    if (FCurFile.LocalFileName.isEmpty())
        return {};
    const QFileInfo info(FCurFile.LocalFileName);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".fav"));
}

void TMainView::SaveFavoritesFile()
{
    if (!FWorkingFile || !IsServerDatabase(FCurFile) || FavoritesFileName().isEmpty())
        return;
    SaveStringsEncrypted(FWorkingFile->Favorites, FavoritesFileName());
}

void TMainView::LoadFavoritesFile()
{
    const QString fileName = FavoritesFileName();
    if (!FWorkingFile || fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    // A damaged side file must not stop the database from opening; its own list stays then.
    try {
        // Read into a separate list first, so an exception halfway through leaves the database's
        // favorites untouched.
        QStringList favorites;
        LoadStringsEncrypted(favorites, fileName);
        FWorkingFile->Favorites = favorites;
    } catch (const std::exception&) {
    }
}

// Null when no database is open, when the host has no bar, or when the bar is showing another
// database.
ITopBar* TMainView::TopBarOfDatabase() const
{
    ITopBar* bar = FWorkingFile ? m_host->TopBar() : nullptr;
    return bar && bar->ShowsDatabase(*FWorkingFile) ? bar : nullptr;
}

TInfo2Item* TMainView::ActiveInfoItem() const
{
    if (!FWorkingFile)
        return nullptr;
    // Once the bar shows this database its answer is final, even if it is null; the list's
    // selection is not tried after it.
    if (ITopBar* bar = TopBarOfDatabase())
        return bar->SelectedItem();
    return FirstSelectedListItem();
}

TInfo2Items* TMainView::ActiveInfoItems() const
{
    if (!FWorkingFile)
        return nullptr;
    if (ITopBar* bar = TopBarOfDatabase())
        return bar->SelectedCollection();
    // Tree nodes without a collection of their own fall back to the top collection, so on this
    // path the result is not null.
    TInfo2Items* shown = ActiveCollection();
    return shown != nullptr ? shown : &FWorkingFile->Passwords();
}

} // namespace sv
