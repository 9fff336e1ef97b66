// The second password of the view's database and folders: re-keying their items, and the reminder to
// set one where the database asks for it.
#include "view/ViewChanges.h"

#include "view/MainView.h"
#include "view/ViewHost.h"
#include "view/ViewTexts.h"
#include "view/lists/ViewLists.h"

#include "core/common/Exceptions.h"
#include "core/common/Text.h"
#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "services/globals/ModalState.h"

#include <QCoreApplication>
#include <QThread>

namespace sv {

namespace {

// An empty hash means no second password and needs no lookup. Any other hash must have its key
// among the unlocked ones, or the re-keying stops with an exception.
TKey128 SecondKeyFor(const QString& hash)
{
    if (hash.isEmpty())
        return TKey128{};
    const TKey128* key = UnlockedKeys().Find(hash);
    if (key == nullptr)
        throw ESVException(QString::fromUtf8(viewtexts::kInvalidKey));
    return *key;
}

// An item the re-keying changes: one of its own, protected with the old key and not yet with the new.
bool WaitsForNewKey(const TInfo2Item& item, const QString& oldHash, const QString& newHash)
{
    // An item that already has the new hash no longer waits, so a repeated run passes over
    // finished items. With equal old and new hashes nothing waits at all.
    return !item.IsLink && item.CanRead() && item.CanModify() && item.CanSecondPass() && SameText(item.Hash, oldHash) &&
           !SameText(item.Hash, newHash);
}

// Uses the same test as the re-keying, so after an abort it gives what is left. Of ten waiting
// entries in one folder, an abort at the fourth step leaves three re-keyed and counts seven.
int CountWaitingForNewKey(const TInfo2Items& items, const QString& oldHash, const QString& newHash)
{
    int count = 0;
    for (qsizetype i = 0; i < items.Count(); ++i) {
        const TInfo2Item& item = *items[i];
        if (item.IsGroup)
            count += CountWaitingForNewKey(item.SubItems(), oldHash, newHash);
        if (WaitsForNewKey(item, oldHash, newHash))
            ++count;
    }
    return count;
}

} // namespace

// Shared by all levels of the recursion, so Position runs on through subfolders and fits the total
// given to the progress display.
struct TViewChanges::TReKeying
{
    QString OldHash;
    QString NewHash;
    TKey128 OldKey;
    TKey128 NewKey;
    int Position = 0;
};

// Handles a folder's contents before the folder itself. An abort inside a folder therefore leaves
// that folder with its old hash, and it is counted among the remaining items.
void TViewChanges::ReKeyItems(TInfo2Items& items, TReKeying& work)
{
    const QString caption = QString::fromUtf8(viewtexts::kChangingSecondPassword);
    for (qsizetype i = 0; i < items.Count(); ++i) {
        TInfo2Item& item = *items[i];
        // Asked before the item is touched, so an abort falls between items and never within one.
        if (m_view.Host().StepProgress(caption, item.ID, ++work.Position))
            throw EAbort();
        // Lets the window repaint and take the user's abort during the walk. The pause after it
        // adds at least 10 ms per item, about 5 s for 500 items.
        QCoreApplication::processEvents();
        QThread::msleep(10);
        if (item.IsGroup)
            ReKeyItems(item.SubItems(), work);
        if (!WaitsForNewKey(item, work.OldHash, work.NewHash))
            continue;
        if (!item.ModifySecondKey(work.NewHash, work.NewKey))
            continue;
        // If the server does not take the item, the old key is put back, so that the local item
        // keeps matching the server's; the walk then goes on.
        if (IsServerDatabase(m_view.CurFile()) && !m_view.Host().UpdateServerItem(m_view, item))
            item.ModifySecondKey(work.OldHash, work.OldKey);
    }
}

void TViewChanges::ApplySecondPassword(TInfo2Item* folder, const QString& oldHash, const QString& newHash)
{
    if (!m_view.WorkingFile())
        return;
    // Only the contents are re-keyed here; the hash of the folder itself or of the database is not
    // changed.
    TInfo2Items& items = folder != nullptr ? folder->SubItems() : m_view.WorkingFile()->Passwords();
    items.UpdateItemsCount();
    m_view.Host().ShowProgress(QString::fromUtf8(viewtexts::kChangingSecondPassword),
                               items.GroupsCount() + items.ItemsCount());
    // Since messages run during the walk, the disabled view keeps the user from editing or
    // deleting items under it.
    m_view.setEnabled(false);
    QString failure;
    {
        // The walk lets messages run: the idle lock must not close the database under it.
        TModalStateGuard modal;
        try {
            // Both keys are fetched before the walk begins, so a locked key stops the work with no
            // item changed.
            TReKeying work{oldHash, newHash, SecondKeyFor(oldHash), SecondKeyFor(newHash)};
            ReKeyItems(items, work);
        } catch (const EAbort& abort) {
            // What is re-keyed stays re-keyed; the rest still opens with the previous password, which the
            // user must know to keep.
            failure = abort.Message() + QLatin1Char('\n') +
                      QString::fromUtf8(viewtexts::kItemsKeepOldSecondPassword)
                          .arg(CountWaitingForNewKey(items, oldHash, newHash));
        } catch (const Exception& error) {
            failure = error.Message();
        }
    }
    m_view.setEnabled(true);
    m_view.Host().HideProgress();
    if (!failure.isEmpty())
        m_view.Host().ShowWarning(failure);
}

void TViewChanges::WMFolderClick()
{
    // A click handled while the view is locked or a dialog is open brings no reminder.
    if (m_view.ViewLocked() || IsInModalState())
        return;
    CheckMustSetSecondPassword(m_view.Lists().ActiveCollection());
}

void TViewChanges::CheckMustSetSecondPassword(TInfo2Items* items)
{
    if (items == nullptr || FMustSetSecondPassShown || !m_view.WorkingFile() ||
        !m_view.WorkingFile()->MustUseSecondPass)
        return;
    bool databaseTarget = false;
    TInfo2Item* folderTarget = nullptr;
    // The database comes first: folders are considered only when it already has a second password
    // or may not be given one.
    if (m_view.WorkingFile()->Hash.isEmpty() && m_view.WorkingFile()->CanModify &&
        m_view.WorkingFile()->CanSecondPass) {
        databaseTarget = true;
    } else {
        // Climbs to the root and keeps the last match, which is the outermost suitable folder. On
        // the path A, B, C, where only B has a hash, C is found first and then replaced by A.
        for (TInfo2Item* folder = items->Owner(); folder != nullptr; folder = folder->ParentItem()) {
            if (folder->Hash.isEmpty() && folder->CanModify() && folder->CanSecondPass())
                folderTarget = folder;
        }
        if (folderTarget == nullptr)
            return;
    }
    // The guard covers the question only and is gone before a properties window opens.
    TSecondPasswordAnswer answer = TSecondPasswordAnswer::Closed;
    {
        TModalStateGuard modal;
        answer = m_view.Host().AskSetSecondPassword();
    }
    // This answer silences the reminder for this view; closing the question leaves it to come
    // again at the next click.
    if (answer == TSecondPasswordAnswer::Later) {
        FMustSetSecondPassShown = true;
        return;
    }
    FMustSetSecondPassShown = false;
    if (answer != TSecondPasswordAnswer::SetNow)
        return;
    if (databaseTarget) {
        m_view.Host().ShowDatabaseProperties(m_view);
        return;
    }
    // The properties belong to the folder the tree shows.
    m_view.Lists().SelectItem(folderTarget->FingerPrint, QString());
    m_view.Host().ShowFolderProperties(m_view, *folderTarget);
}

} // namespace sv
