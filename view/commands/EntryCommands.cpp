/*
 * Runs the add, modify and delete commands on the current selection. Adding builds an item in the
 * active folder, and the dialog decides whether it reaches the database; modifying goes to the
 * single-entry editor or, for several items, to the editing commands. Deleting asks first, reduces
 * the selection to its outermost items, checks their rights and then either moves them to the
 * recycle bin or removes them for good. Each command ends quietly when no database is open.
 */
#include "view/commands/EntryCommands.h"

#include "view/ViewCommandStates.h"
#include "view/ViewDatabase.h"
#include "view/ViewSelection.h"
#include "view/commands/CommandSupport.h"
#include "view/commands/CommandTexts.h"
#include "view/commands/EditInfoItem.h"
#include "view/commands/EditingCommands.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryDialogs.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/WindowMessages.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/texts/FormatText.h"
#include "services/warnings/WarningStorage.h"

#include <QAction>
#include <QScopeGuard>
#include <QWidget>

#include <algorithm>
#include <unordered_set>

namespace sv {

namespace {

// Index into the warning list. When that warning is checked, items go to the recycle bin without a
// question.
constexpr int kRecycleBinWarning = 12;

// Items that lie inside another selected folder go with that folder. Looked up in a set, so that a
// selection of many items costs no search through it per item.
std::vector<TInfo2Item*> OutermostItems(const std::vector<TInfo2Item*>& selected)
{
    // With folder A, its entry x and an unrelated entry y selected, the result is A and y: x has A
    // among its parents. The walk starts at the parent, so a selected folder does not exclude
    // itself. The taken set drops an item that is selected twice, and the order of the selection
    // stays.
    const std::unordered_set<const TInfo2Item*> chosen(selected.begin(), selected.end());
    std::unordered_set<const TInfo2Item*> taken;
    std::vector<TInfo2Item*> outermost;
    for (TInfo2Item* item : selected) {
        bool inside = false;
        for (TInfo2Item* folder = item->ParentItem(); folder != nullptr && !inside; folder = folder->ParentItem())
            inside = chosen.count(folder) != 0;
        if (!inside && taken.insert(item).second)
            outermost.push_back(item);
    }
    return outermost;
}

// The typed Add commands; the document type has a handler of its own.
constexpr const char* kTypedAdds[] = {
    "acAddPassword",      "acAddCreditCard", "acAddLicense", "acAddIdentity",   "acAddInformation", "acAddECCard",
    "acAddEncryptedFile", "acAddRDP",        "acAddPuTTy",   "acAddTeamViewer", "acAddCertificate", "acAdd",
};

} // namespace

TEntryCommands::TEntryCommands(const TViewCommandContext& context, TEditingCommands& editing)
    : TViewCommandGroup(context), m_editing(editing)
{
}

void TEntryCommands::BindCommands()
{
    // The entry type comes from the action's data, so each name listed in kTypedAdds must have an
    // action that carries its TInfoClass number; the pointer is used without a check. The type is
    // captured by value because it ends with the loop pass.
    for (const char* name : kTypedAdds) {
        const QAction* action = m_states.Action(QString::fromLatin1(name));
        const auto type = static_cast<TInfoClass>(action->data().toInt());
        Bind(name, [this, type] { acAddExecute(type); });
    }
    Bind("acModify", [this] { acModifyExecute(); });
    Bind("acDelete", [this] { acDeleteExecute(); });
    Bind("acDeleteComplete", [this] { acDeleteExecute(true); });
}

void TEntryCommands::acAddExecute(TInfoClass infoClass, int templateIndex)
{
    TPassFile* const database = m_database.WorkingFile();
    if (!database || m_selection.ListMode() != vmNormal)
        return;
    TInfo2Items* target = m_selection.ActiveInfoItems();
    // The right to create is settled before an item exists and before the guard below, so an
    // exception here posts no status update.
    m_database.CanCreateNewEntry(target, infoClass, false);

    const auto refresh = qScopeGuard([this] { PostMessage(&m_owner, WM_UPDATE_STATUS); });

    TInfo2Item* item = AddNewItemWith(*target, infoClass, [&](TInfo2Item& made) {
        if (infoClass == icCustom) {
            const TInfo2Items& templates = database->InfoTemplates();
            // templateIndex matters for icCustom alone. With 3 templates 0 to 2 are accepted, and
            // a value outside that range aborts the add.
            if (templateIndex < 0 || templateIndex >= templates.Count())
                throw EAbort();
            // The entry remembers the template by fingerprint, so it does not depend on the
            // template's position in the list.
            made.InfoTemplate = templates[templateIndex]->FingerPrint;
        }
        // The dialog writes values that the folder's second password protects: its key comes first.
        if (!UnlockCollectionKey(*target, *database, false))
            throw EAbort();
        if (!ShowNewEntryDialog(&m_owner, m_database.EditorView(), made))
            throw EAbort();
        m_database.DoCreateNewEntry(*target, made);
        // The dialog may have added custom icons.
        m_database.EditorView().LoadImageLists(false);
    });
    // Null means no entry was made, so there is nothing to show.
    if (item != nullptr)
        ShowNewEntry(m_selection, m_database, *item);
}

void TEntryCommands::acModifyExecute()
{
    TPassFile* const database = m_database.WorkingFile();
    if (!database)
        return;
    // Two or more selected items go to the common dialog. Below that the active item is edited,
    // which need not come from the list selection.
    if (m_selection.SelectedListItems().size() >= 2) {
        m_editing.acModifySeveralExecute();
        return;
    }
    TInfo2Item* item = m_selection.ActiveInfoItem();
    if (item == nullptr)
        return;
    // False covers a cancelled editor and a read-only database alike, so neither marks the
    // database as modified.
    if (!EditAndTakeInfoItem(&m_owner, m_database, *item))
        return;
    if (item->CanModify())
        m_selection.RefreshCurrentView();
    m_database.MarkModified(true);
}

void TEntryCommands::acDeleteExecute(bool deleteComplete)
{
    TPassFile* const database = m_database.WorkingFile();
    if (!database)
        return;
    const std::vector<TInfo2Item*> selected = m_selection.SelectedListItems();
    if (selected.empty())
        return;
    m_database.CheckChangesAllowed();
    TModalStateGuard modal;
    // Checked before the question, so the user is not asked to confirm something that cannot be
    // done.
    if (IsServerDatabase(m_database.CurFile()))
        throw EFeatureNotAvailable();

    const TViewMode listMode = m_selection.ListMode();
    // Items in the trash or the templates list have no further stop, and a RecycleKeepNumber of 0
    // means the recycle bin is not used.
    const bool permanent =
        listMode == vmTrash || listMode == vmTemplates || deleteComplete || database->RecycleKeepNumber == 0;
    // The question counts the whole selection, including items that go along with their folder: a
    // folder and two of its entries are announced as 3, though one item is moved.
    const auto count = static_cast<std::int64_t>(selected.size());
    if (permanent) {
        if (!MessageBoxes().AskWarningQuestion(QString(),
                                               FormatText(QString::fromUtf8(commandtexts::IDS_926), {count})))
            return;
    } else if (!WarningStorage().Warnings[kRecycleBinWarning].FChecked) {
        if (!MessageBoxes().AskWarningQuestion(QString(),
                                               FormatText(QString::fromUtf8(commandtexts::IDS_926A), {count})))
            return;
    }

    // Every right is checked before anything changes, so that a refusal leaves the selection whole.
    const std::vector<TInfo2Item*> items = OutermostItems(selected);
    for (TInfo2Item* item : items)
        dmStorage().CheckItemPolicy(database, item, rights::Delete, item->IsGroup ? rights::Delete : 0, false);

    // The remembered current item may be among those about to go, so it is forgotten before the
    // deletion starts.
    m_database.CurFile().CurrentItemFinger.clear();
    m_database.RunDeletion([&] {
        // The recycle bin records where each came from; all go in one move, not one shift of their
        // folder per item.
        if (!permanent) {
            database->TrashCan().MoveItemsHere(items);
            return;
        }
        // The list holds outermost items alone, so deleting a folder cannot take away an item that
        // a later pass still points to.
        for (TInfo2Item* item : items) {
            const TInfo2Item* parent = item->ParentItem();
            // Recorded while the item still has its parent; an item at the top level gets an empty
            // SourceID.
            item->SourceID = parent != nullptr ? parent->FingerPrint : QString();
            m_database.DeleteInfoItem(item);
        }
    });
}

} // namespace sv
