#include "view/MainView.h"

#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/TANItems.h"
#include "databases/items/ItemOperations.h"
#include "entries/EntryDialogs.h"
#include "services/datamodule/DmStorage.h"
#include "view/ViewHost.h"

#include <QAction>

namespace sv {

void TMainView::acCopyTANExecute()
{
    if (!FWorkingFile)
        return;
    if (TInfo2Item* item = ActiveInfoItem())
        CopyItemToClipboard(item, kCopyTAN);
}

void TMainView::EditActiveTAN(TInfo2Item* item, bool used)
{
    if (!FWorkingFile || item == nullptr)
        return;
    TTANItem* tan = item->TANs().GetActiveTAN();
    if (tan == nullptr)
        return;
    CheckChangesAllowed();
    dmStorage().CheckItemPolicy(FWorkingFile.get(), item, rights::Update, 0, false);
    if (!ShowTANEditor(*tan, used, &item->TANs()))
        return;
    item->SetCDate(Host().Now());
    // A used TAN is no longer the active one: the next unused TAN is.
    if (tan->Used > 1)
        item->TANs().SetActiveTAN(nullptr);
    MarkModified(true);
}

void TMainView::acEditTANExecute()
{
    if (!FWorkingFile)
        return;
    EditActiveTAN(ActiveInfoItem(), false);
    UpdateMenuItems();
}

void TMainView::acMarkTANasUsedExecute()
{
    MarkActiveTANUsed(FWorkingFile ? ActiveInfoItem() : nullptr);
}

void TMainView::MarkActiveTANUsed(TInfo2Item* item)
{
    if (!FWorkingFile || item == nullptr)
        return;
    CheckChangesAllowed();
    dmStorage().CheckItemPolicy(FWorkingFile.get(), item, rights::Update, 0, false);
    TTANItems& tans = item->TANs();
    if (TTANItem* active = tans.GetActiveTAN()) {
        active->Used = Host().Now();
        item->SetCDate(Host().Now());
    }
    tans.SetActiveTAN(nullptr);
    UpdateMenuItems();
    MarkModified(true);
}

void TMainView::TANMenuItemClick(const QAction* item)
{
    const QVariantList tag = item ? item->data().toList() : QVariantList();
    TInfo2Item* focused = FWorkingFile ? ActiveInfoItem() : nullptr;
    // The menu was filled for one entry; chosen after the focus moved, it changes nothing.
    if (focused && tag.size() == 2 && focused->FingerPrint == tag[0].toString()) {
        TTANItems& tans = focused->TANs();
        const qsizetype index = qsizetype(tag[1].toLongLong());
        if (index >= 0 && index < tans.Count())
            tans.SetActiveTAN(tans[index]);
    }
    UpdateMenuItems();
}

void TMainView::acOpenPathExecute()
{
    if (!FWorkingFile)
        return;
    const std::vector<TInfo2Item*> selected = SelectedListItems();
    if (!selected.empty())
        LocateInfoItem(selected.front());
}

} // namespace sv
