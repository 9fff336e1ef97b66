#include "view/MainView.h"

#include "view/commands/CommandSupport.h"
#include "view/commands/CommandTexts.h"
#include "view/commands/EditInfoItem.h"

#include "core/common/Exceptions.h"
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

#include <QScopeGuard>

#include <algorithm>
#include <unordered_set>

namespace sv {

namespace {

constexpr int kRecycleBinWarning = 12;

bool IsServerDatabase(const TCurFile& file)
{
    return file.Location == flDIZServer;
}

// Items that lie inside another selected folder go with that folder. Looked up in a set, so that a
// selection of many items costs no search through it per item.
std::vector<TInfo2Item*> OutermostItems(const std::vector<TInfo2Item*>& selected)
{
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

} // namespace

void TMainView::acAddExecute(TInfoClass infoClass, int templateIndex)
{
    if (!FWorkingFile || CurrentListMode != vmNormal)
        return;
    TInfo2Items* target = ActiveInfoItems();
    CanCreateNewEntry(target, infoClass, false);

    const auto refresh = qScopeGuard([this] { PostMessage(this, WM_UPDATE_STATUS); });

    TInfo2Item* item = target->AddNewItem(infoClass);
    try {
        if (infoClass == icCustom) {
            const TInfo2Items& templates = FWorkingFile->InfoTemplates();
            if (templateIndex < 0 || templateIndex >= templates.Count())
                throw EAbort();
            item->InfoTemplate = templates[templateIndex]->FingerPrint;
        }
        // The dialog writes values that the folder's second password protects: its key comes first.
        if (!UnlockCollectionKey(*target, *FWorkingFile, false))
            throw EAbort();
        if (!ShowNewEntryDialog(this, *this, *item))
            throw EAbort();
        DoCreateNewEntry(*target, *item);
        // The dialog may have added custom icons.
        LoadImageLists(false);
    } catch (const EAbort&) {
        target->Delete(target->IndexOf(item));
        return;
    } catch (...) {
        if (TInfo2Items* collection = item->Collection())
            collection->Delete(collection->IndexOf(item));
        throw;
    }
    RefreshCurrentView();
    SelectItem(item);
    CheckCategory(item->Category);
    MarkModified(true);
}

void TMainView::acModifyExecute()
{
    if (!FWorkingFile)
        return;
    if (SelectedListItems().size() >= 2) {
        acModifySeveralExecute();
        return;
    }
    TInfo2Item* item = ActiveInfoItem();
    if (item == nullptr)
        return;
    dmStorage().CheckItemPolicy(FWorkingFile.get(), item, rights::Read, 0, false);
    dmStorage().CheckConditionalAccess(this, FWorkingFile.get(), item, false);
    // A read-only database shows the entry read-only: nothing the dialog reports is taken.
    if (!EditInfoItem(this, *this, *item) || FCurFile.IsReadOnly)
        return;
    LoadImageLists(false);
    CheckCategory(item->Category);
    DoUpdateEntry(*item);
    if (item->CanModify())
        RefreshCurrentView();
    MarkModified(true);
}

void TMainView::acDeleteExecute(bool deleteComplete)
{
    if (!FWorkingFile)
        return;
    const std::vector<TInfo2Item*> selected = SelectedListItems();
    if (selected.empty())
        return;
    CheckChangesAllowed();
    TModalStateGuard modal;
    if (IsServerDatabase(FCurFile))
        throw EFeatureNotAvailable();

    const bool permanent = CurrentListMode == vmTrash || CurrentListMode == vmTemplates || deleteComplete ||
                           FWorkingFile->RecycleKeepNumber == 0;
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
        dmStorage().CheckItemPolicy(FWorkingFile.get(), item, rights::Delete, item->IsGroup ? rights::Delete : 0,
                                    false);

    FCurFile.CurrentItemFinger.clear();
    RunDeletion([&] {
        // The recycle bin records where each came from; all go in one move, not one shift of their
        // folder per item.
        if (!permanent) {
            FWorkingFile->TrashCan().MoveItemsHere(items);
            return;
        }
        for (TInfo2Item* item : items) {
            const TInfo2Item* parent = item->ParentItem();
            item->SourceID = parent != nullptr ? parent->FingerPrint : QString();
            DeleteInfoItem(item);
        }
    });
}

} // namespace sv
