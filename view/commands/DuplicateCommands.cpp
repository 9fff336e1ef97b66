/*
 * Makes new entries out of existing ones and gives existing entries new passwords. Duplicating
 * adds a full copy to the source's own collection and then replaces what must not be shared;
 * linking builds an item that refers to its source by fingerprint and lets the user confirm it in
 * the entry dialog. Both check rights before they touch the collection. Regenerating changes the
 * selected entries in place, so a stop halfway leaves the earlier ones changed, and the view is
 * brought up to date in either case.
 */
#include "view/commands/DuplicateCommands.h"

#include "view/ViewChangeQueue.h"
#include "view/ViewDatabase.h"
#include "view/ViewHost.h"
#include "view/ViewListOrder.h"
#include "view/ViewSelection.h"
#include "view/commands/CommandSupport.h"
#include "view/commands/CommandTexts.h"
#include "view/commands/PasteSupport.h"

#include "core/common/Exceptions.h"
#include "core/common/Fingerprint.h"
#include "core/crypto/Wipe.h"
#include "core/entrytexts/UniqueTitle.h"
#include "core/files/CurFile.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryDialogs.h"
#include "services/datamodule/DmStorage.h"
#include "services/entries/ItemAuthor.h"
#include "services/globals/Globals.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/WindowMessages.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/options/ProgramOptions.h"
#include "services/passwordtools/RegeneratePassword.h"
#include "services/texts/FormatText.h"

#include <QScopeGuard>

namespace sv {

namespace {

// Deletes the item through the collection that holds it; null or an item without a collection is
// left alone.
void FreeItem(TInfo2Item* item)
{
    if (TInfo2Items* collection = item != nullptr ? item->Collection() : nullptr)
        collection->Delete(collection->IndexOf(item));
}

} // namespace

TDuplicateCommands::TDuplicateCommands(const TViewCommandContext& context, TViewChangeQueue& changes)
    : TViewCommandGroup(context), m_changeQueue(changes)
{
}

void TDuplicateCommands::BindCommands()
{
    Bind("acDuplicate", [this] { acDuplicateExecute(); });
    Bind("acCreateLink", [this] { acCreateLinkExecute(); });
    Bind("acRegeneratePassword", [this] { acRegeneratePasswordExecute(); });
}

void TDuplicateCommands::acDuplicateExecute()
{
    TPassFile* database = m_database.WorkingFile();
    const TViewMode mode = m_selection.ListMode();
    // In the trash and favorites lists nothing is duplicated.
    if (database == nullptr || m_database.ViewLocked() || mode == vmTrash || mode == vmFavorites)
        return;
    TInfo2Item* item = m_selection.FirstSelectedListItem();
    if (item == nullptr || item->InfoClass() == icDocument)
        return;
    TInfo2Items* target = item->Collection();
    if (target == nullptr)
        return;
    m_database.CanCreateNewEntry(target, item->InfoClass(), false);
    // The title is worked out before the copy joins the collection and takes over the same ID, so
    // the copy cannot count as a holder of that title.
    const QString title = MakeUniqueTitle(*target, item->ID);
    // The copy is in the collection from here on, so whatever fails below has to take it out
    // again, which the catch block does.
    TInfo2Item* copy = target->Add();
    try {
        // Assign comes first because it would overwrite the title, usage count and author set
        // after it.
        copy->Assign(*item);
        copy->ID = title;
        copy->UsageCount = 0;
        // A document's file belongs to the entry it was stored for; a duplicated folder goes without them.
        DropDocuments(*copy);
        // With the source's fingerprints the copy could not be told from it by a link, which finds
        // its entry by fingerprint.
        copy->RenewFingerprints();
        SetItemAuthor(database->ServerUser, *copy);
        m_database.DoCreateNewEntry(*target, *copy);
    } catch (...) {
        FreeItem(copy);
        // The collection has changed twice by now, so the view is told about it before the error
        // goes on to the caller.
        m_changeQueue.QueueItemsAdded(*database, *target);
        throw;
    }
    // A copied folder needs a new node in the tree, an entry just a row in the list. Either must
    // be there before the copy is located.
    if (copy->IsGroup)
        m_selection.BuildTree();
    else
        m_selection.RefreshCurrentView();
    m_selection.DoLocateInfoItem(copy);
}

void TDuplicateCommands::acCreateLinkExecute()
{
    TPassFile* database = m_database.WorkingFile();
    const TViewMode mode = m_selection.ListMode();
    if (database == nullptr || m_database.ViewLocked() || (mode != vmNormal && mode != vmSearch))
        return;
    TInfo2Item* source = m_selection.FirstSelectedListItem();
    // Links are refused as sources, so a new link refers to a real entry and chains of links do
    // not arise here.
    if (source == nullptr || source->IsGroup || source->IsLink)
        return;
    const TInfoClass type = source->InfoClass();
    if (type != icPassword && type != icRDP && type != icCustom)
        return;
    TInfo2Items* folder = source->Collection();
    if (folder == nullptr)
        return;
    m_database.CheckChangesAllowed();
    // Inside a folder the update right on that folder decides; at the top level there is no owner
    // to ask, so the database's insert right does.
    if (TInfo2Item* owner = folder->Owner())
        dmStorage().CheckItemPolicy(database, owner, rights::Update, 0, true);
    else if (!database->CanInsert)
        throw EAbort();
    dmStorage().CheckItemPolicy(database, source, rights::Read, 0, false);

    const QString title =
        MakeUniqueTitle(*folder, FormatText(QString::fromUtf8(commandtexts::kLinkTitle), {source->ID}));
    TInfo2Item* link = AddNewItemWith(*folder, icPassword, [&](TInfo2Item& made) {
        made.Assign(*source);
        made.ID = title;
        // The link needs an identity of its own, since Assign has just copied the source's. The
        // source's fingerprint goes into LinkedItem instead, and the copied history is emptied.
        made.FingerPrint = NewFingerprint();
        made.IsLink = true;
        made.LinkedItem = source->FingerPrint;
        made.HistoryItems().Clear();
        made.UsageCount = 0;
        SetItemAuthor(database->ServerUser, made);
        // A cancelled dialog throws before DoCreateNewEntry, so the link is not handed to the
        // database.
        if (!ShowNewEntryDialog(&m_owner, m_database.EditorView(), made))
            throw EAbort();
        m_database.DoCreateNewEntry(*folder, made);
    });
    if (link != nullptr)
        ShowNewEntry(m_selection, m_database, *link);
}

void TDuplicateCommands::acRegeneratePasswordExecute()
{
    TPassFile* database = m_database.WorkingFile();
    if (database == nullptr || m_database.ViewLocked())
        return;
    const std::vector<TInfo2Item*> selected = m_selection.SelectedListItems();
    if (selected.empty())
        return;
    m_database.CheckChangesAllowed();
    TModalStateGuard modal;
    if (!MessageBoxes().AskWarningQuestion(QString(), QString::fromUtf8(commandtexts::IDS_93)))
        return;
    if (IsServerDatabase(m_database.CurFile()))
        throw EFeatureNotAvailable();

    // Set up after the question and the server check, so declining marks nothing as modified. It
    // also runs when the loop stops early, because entries handled before that already have new
    // passwords.
    const auto refresh = qScopeGuard([this] {
        m_database.MarkModified(true);
        m_selection.RefreshCurrentView();
        m_listOrder.ShowDetails();
    });
    // Worked out once and stamped on each changed entry.
    const QString author = ItemAuthorName(database->ServerUser);
    // The first refusal or error ends the whole run, not just its entry: EAbort silently, another
    // Exception with a warning. Folders, links, entries that cannot be modified and entries
    // without a password are passed over without ending it.
    try {
        for (TInfo2Item* item : selected) {
            if (item->IsGroup || item->IsLink || !item->CanModify())
                continue;
            dmStorage().CheckItemPolicy(database, item, rights::Use | rights::Read, 0, false);
            QString oldPassword = item->GetPass();
            // The guard stands directly after the read, so the plain text is wiped on the early
            // continue and on an exception too. The new password gets the same treatment below.
            const auto wipeOld = qScopeGuard([&oldPassword] { WipeString(oldPassword); });
            if (oldPassword.isEmpty())
                continue;
            QString newPassword = RegeneratePasswordLike(oldPassword);
            const auto wipeNew = qScopeGuard([&newPassword] { WipeString(newPassword); });
            // The history entry is made before SetPass, while the item still holds the old
            // password.
            item->AddToHistory(item->HistoryItems());
            item->SetCDate(m_host.Now());
            item->SetPass(newPassword);
            item->EDate = GetDefaultExpiryDate(ProgramOptions.ExpiryMode);
            StampItemAuthor(author, *item);
        }
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QString(), error.Message());
    }
}

} // namespace sv
