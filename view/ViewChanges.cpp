/*
 * Carries changes to the open database from the permission checks to the display. An operation
 * first checks that a change is allowed, then alters the model, has the view show it, and ends in
 * MarkModified, which stamps the time, counts the change and restarts the auto-save timer.
 * Refusals are raised as exceptions, so a check that returns has passed. Tree and list rows point
 * at items, which is why they are emptied before a deletion frees anything and built again
 * afterwards.
 */
#include "view/ViewChanges.h"

#include "view/MainView.h"
#include "view/TopBar.h"
#include "view/ViewActionStates.h"
#include "view/lists/ViewLists.h"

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
#include <utility>

namespace sv {

namespace {

// Index into the stored warnings; once that warning is checked, folders move without a question.
constexpr int kMoveFoldersWarning = 10;

// Counts folders as well as entries, at every depth. A folder holding two entries and a subfolder
// with three entries gives 2 + 1 + 3 = 6; the starting folder itself is not counted.
void CountSubItems(const TInfo2Items& items, int& count)
{
    for (const TInfo2Item& item : items) {
        ++count;
        if (item.IsGroup)
            CountSubItems(item.SubItems(), count);
    }
}

} // namespace

// The timer function is only stored here; MarkModified calls it.
TViewChanges::TViewChanges(TMainView& view, std::function<QTimer&()> autoSaveTimer)
    : m_view(view), m_autoSaveTimer(std::move(autoSaveTimer))
{
}

TPassFile* TViewChanges::WorkingFile() const
{
    return m_view.WorkingFile();
}

TCurFile& TViewChanges::CurFile()
{
    return m_view.CurFile();
}

const TCurFile& TViewChanges::CurFile() const
{
    return m_view.CurFile();
}

IEntryEditorView& TViewChanges::EditorView()
{
    return m_view;
}

void TViewChanges::ShowDatabaseProperties()
{
    m_view.Host().ShowDatabaseProperties(m_view);
}

bool TViewChanges::ViewLocked() const
{
    return m_view.ViewLocked();
}

void TViewChanges::MarkModified(bool modified)
{
    if (!WorkingFile()) {
        m_modified = false;
        return;
    }
    // Without the right to modify, the request is dropped silently: flag, time stamp, count and
    // timer stay as they were. An offline copy accepts changes regardless of that right.
    if (modified && !WorkingFile()->CanModify && !CurFile().Offline)
        return;
    if (modified) {
        WorkingFile()->LastModified = m_view.Host().Now();
        // The save clears the modified state only when nothing changed while it wrote.
        ++m_changeCount;
    }
    m_modified = modified;
    WorkingFile()->Modified = modified;
    // Each change starts the wait afresh. With an interval of 60 s and changes at 0 s and 40 s,
    // the tick comes at 100 s. When the state is cleared or auto-save is off, the timer stays
    // stopped.
    QTimer& autoSave = m_autoSaveTimer();
    autoSave.stop();
    if (modified && ProgramOptions.AutoSave)
        autoSave.start();
    m_view.ActionStates().RequestUpdate();
    PostMessage(&m_view, WM_UPDATE_STATUS);
}

// Leaves the change count alone, so a count remembered before a save remains comparable, and does
// not touch the auto-save timer.
void TViewChanges::ForgetModified()
{
    m_modified = false;
    if (TPassFile* database = WorkingFile())
        database->Modified = false;
}

void TViewChanges::CheckChangesAllowed(const QString& refusal) const
{
    // The database's own rights do not say it: its file may not be written, and a change that no save
    // can keep would be lost unnoticed.
    if (CurFile().IsReadOnly)
        throw ESVForbidden(refusal.isEmpty() ? QString::fromUtf8(commandtexts::kDatabaseReadOnly) : refusal);
}

// Returns normally only when the entry may be created. The checks run from the general to the
// particular: an open and unlocked database, a writable file, the entry's class, then the insert
// right of the target.
void TViewChanges::CanCreateNewEntry(TInfo2Items* target, TInfoClass infoClass, bool silent)
{
    (void)silent; // none of the checks asks anything
    if (!WorkingFile() || m_view.ViewLocked())
        throw ESVNotFound(SysErrorMessage(ERROR_NOT_READY));
    CheckChangesAllowed(SysErrorMessage(ERROR_WRITE_PROTECT));
    // InfoClasses holds one bit per class: class 3 is allowed when bit 3, value 8, is set. The
    // range is tested first because shifting a 32-bit value by a negative count or by 32 and more
    // is undefined.
    const int bit = static_cast<int>(infoClass);
    if (bit < 0 || bit > 31 || (WorkingFile()->InfoClasses & (quint32{1} << bit)) == 0)
        throw ESVForbidden(SysErrorMessage(RPC_S_UNSUPPORTED_AUTHN_LEVEL));
    // Rights to insert count only under an access policy. A folder answers for itself; a null
    // target or a top-level collection has no owner, so the database's own right decides.
    if (WorkingFile()->AccessPolicy) {
        const TInfo2Item* folder = target != nullptr ? target->Owner() : nullptr;
        const bool allowed = folder != nullptr ? folder->CanInsert() : WorkingFile()->CanInsert;
        if (!allowed)
            throw EPolicyException(Translations().Text(u"IDS_27"));
    }
}

void TViewChanges::DoCreateNewEntry(TInfo2Items& target, TInfo2Item& item, bool silent)
{
    if (!WorkingFile())
        throw ESVNotFound(SysErrorMessage(ERROR_NOT_READY));
    CheckChangesAllowed(SysErrorMessage(ERROR_WRITE_PROTECT));
    // A folder's protection is never dropped: a locked key is asked for, and a caller that cannot ask
    // is refused rather than storing the entry unprotected.
    const QString hash = ProtectingHash(target, *WorkingFile());
    if (!hash.isEmpty()) {
        if (!UnlockCollectionKey(target, *WorkingFile(), silent))
            throw ESVForbidden(QString::fromUtf8(commandtexts::kSecondPasswordLocked));
        // The key is looked up again after unlocking, and the item is keyed before it moves. If
        // either step fails, the item has not been moved into the protected folder.
        const TKey128* key = UnlockedKeys().Find(hash);
        if (key == nullptr || !item.ModifySecondKey(hash, *key))
            throw ESVForbidden(QString::fromUtf8(commandtexts::kSecondPasswordLocked));
    }
    // An item that already lies in the target keeps its place.
    if (item.Collection() != &target)
        item.MoveTo(target);
    SetItemAuthor(WorkingFile()->ServerUser, item);
    // An online server database cannot be changed without its server: nothing is sent and nothing is posted.
    if (IsServerDatabase(CurFile()) && !CurFile().Offline)
        throw EFeatureNotAvailable();
    m_view.ChangeQueue().QueueItemsAdded(*WorkingFile(), target);
    MarkModified(true);
}

void TViewChanges::DoUpdateEntry(TInfo2Item& item)
{
    if (!WorkingFile())
        throw ESVNotFound(SysErrorMessage(ERROR_NOT_READY));
    CheckChangesAllowed();
    SetItemAuthor(WorkingFile()->ServerUser, item);
    // The server is asked first: a refusal raises before the repaint is queued and before the
    // database is marked modified. An offline copy skips the server.
    if (IsServerDatabase(CurFile()) && !CurFile().Offline && !m_view.Host().UpdateServerItem(m_view, item))
        throw ESVException(QString::fromUtf8(commandtexts::kServerRefused));
    m_view.ChangeQueue().QueueItemUpdated(*WorkingFile(), item);
    MarkModified(true);
}

void TViewChanges::DeleteInfoItem(TInfo2Item* item)
{
    DeleteItemWithDocuments(item, CurFile().DocumentRemover());
}

void TViewChanges::DeleteNodeEntry(TInfo2Item* item)
{
    // The list shows its folder again, without the item; its row is never read after the item went.
    if (item != nullptr && m_view.Lists().EntryListModel().FindEntry(item) != nullptr)
        m_view.Lists().ShowFolder(m_view.Lists().SelectedFolderNode());
}

// A collection the tree does not show needs no rebuild.
void TViewChanges::DeleteNodeFolder(TInfo2Items* collection)
{
    if (collection == nullptr || m_view.Lists().FindFolderNode(collection) == nullptr)
        return;
    // The old nodes may point at freed folders: the tree is emptied before it is built again.
    ForgetListedItems();
    m_view.BuildTree();
}

void TViewChanges::ForgetListedItems()
{
    m_view.Lists().EntryListModel().Clear();
    m_view.Lists().FolderTreeModel().Clear();
}

void TViewChanges::RunDeletion(const std::function<void()>& deleteItems)
{
    ForgetListedItems();
    // Keeps the first failure while the remaining steps run. A deletion that fails midway may
    // already have freed items, so the tree still has to be built from what is left and the
    // database marked modified.
    std::exception_ptr failure;
    try {
        deleteItems();
    } catch (...) {
        failure = std::current_exception();
    }
    // Has its own handler so that the bin is trimmed after a failed deletion too; an error here is
    // kept only if there was none before.
    try {
        WorkingFile()->ApplyRecycleBinSettings(CurFile().DocumentRemover());
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    m_view.BuildTree();
    MarkModified(true);
    if (failure)
        std::rethrow_exception(failure);
}

// Adds a category the database does not list yet. It does not mark the database modified itself.
void TViewChanges::CheckCategory(const QString& category)
{
    if (category.isEmpty() || !WorkingFile() || WorkingFile()->Categories.IndexOf(category) >= 0)
        return;
    WorkingFile()->Categories.Add(category);
}

void TViewChanges::ConfirmMoveFolders(const std::vector<TInfo2Item*>& items)
{
    if (WarningStorage().Warnings[kMoveFoldersWarning].FChecked)
        return;
    int count = 0;
    int folders = 0;
    QString firstName;
    for (const TInfo2Item* item : items) {
        if (item == nullptr || !item->IsGroup)
            continue;
        // The name is used only when a single folder moves. Empty folders count as well: one with
        // three items and an empty one give folders = 2 and count = 3, hence the text without a
        // name.
        if (folders++ == 0)
            firstName = item->ID;
        CountSubItems(item->SubItems(), count);
    }
    // Entries alone, or folders with nothing inside, move without a question.
    if (count == 0)
        return;
    const QString text =
        folders == 1 ? FormatText(QString::fromUtf8(commandtexts::txtDoYouMove), {firstName, std::int64_t{count}})
                     : FormatText(QString::fromUtf8(commandtexts::txtDoYouMove2), {std::int64_t{count}});
    if (!MessageBoxes().AskWarningQuestion(QString(), text))
        throw EAbort();
}

void TViewChanges::btnFavoriteClick()
{
    if (!WorkingFile())
        return;
    TInfo2Item* item = ActiveInfoItem();
    // With no entry chosen, the click applies to the folder shown. A top-level collection has no
    // owner, so nothing happens there.
    if (item == nullptr)
        if (TInfo2Items* shown = ActiveInfoItems())
            item = shown->Owner();
    if (item == nullptr)
        return;
    CheckChangesAllowed();
    // The list holds fingerprints, not pointers. Removing takes out every duplicate, so one click
    // is enough to clear a favourite.
    QStringList& favorites = WorkingFile()->Favorites;
    if (favorites.contains(item->FingerPrint))
        favorites.removeAll(item->FingerPrint);
    else
        favorites.append(item->FingerPrint);
    m_view.Lists().RefreshCurrentView();
    MarkModified(true);
    if (IsServerDatabase(CurFile()))
        SaveFavoritesFile();
}

QString TViewChanges::FavoritesFileName() const
{
    if (CurFile().LocalFileName.isEmpty())
        return {};
    // Only the last suffix is replaced: "work.team.db" gives "work.team.fav" in the same
    // directory.
    const QFileInfo info(CurFile().LocalFileName);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".fav"));
}

void TViewChanges::SaveFavoritesFile()
{
    if (!WorkingFile() || !IsServerDatabase(CurFile()) || FavoritesFileName().isEmpty())
        return;
    SaveStringsEncrypted(WorkingFile()->Favorites, FavoritesFileName());
}

void TViewChanges::LoadFavoritesFile()
{
    const QString fileName = FavoritesFileName();
    if (!WorkingFile() || fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    // A damaged side file must not stop the database from opening; its own list stays then.
    try {
        // Read into a local list first, so that a read failing halfway cannot leave a partial list
        // in the database.
        QStringList favorites;
        LoadStringsEncrypted(favorites, fileName);
        WorkingFile()->Favorites = favorites;
    } catch (const std::exception&) {
    }
}

ITopBar* TViewChanges::TopBarOfDatabase() const
{
    ITopBar* bar = WorkingFile() ? m_view.Host().TopBar() : nullptr;
    return bar && bar->ShowsDatabase(*WorkingFile()) ? bar : nullptr;
}

// When the bar shows this database its answer is final: a null from it does not fall back to the
// entry list.
TInfo2Item* TViewChanges::ActiveInfoItem() const
{
    if (!WorkingFile())
        return nullptr;
    if (ITopBar* bar = TopBarOfDatabase())
        return bar->SelectedItem();
    return m_view.Lists().FirstSelectedListItem();
}

// Without the bar, an open database gives a collection in every case, at least the top-level
// passwords. The bar's answer is passed on as it is, so callers must test for null.
TInfo2Items* TViewChanges::ActiveInfoItems() const
{
    if (!WorkingFile())
        return nullptr;
    if (ITopBar* bar = TopBarOfDatabase())
        return bar->SelectedCollection();
    TInfo2Items* shown = m_view.Lists().ActiveCollection();
    return shown != nullptr ? shown : &WorkingFile()->Passwords();
}

} // namespace sv
