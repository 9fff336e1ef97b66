#include "view/MainView.h"

#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/items/ItemOperations.h"
#include "services/datamodule/DmStorage.h"

namespace sv {

namespace {

void CopyFocused(TMainView& view, int kind)
{
    if (!view.WorkingFile())
        return;
    if (TInfo2Item* item = view.ActiveInfoItem())
        CopyItemToClipboard(item, kind);
}

} // namespace

void TMainView::acCopyUserToClipExecute()
{
    CopyFocused(*this, kCopyUserName);
}

void TMainView::acCopyPassToClipExecute()
{
    CopyFocused(*this, kCopyPassword);
}

void TMainView::acCopyURLToClipExecute()
{
    CopyFocused(*this, kCopyURL);
}

void TMainView::acOpenURLExecute()
{
    if (!FWorkingFile)
        return;
    TInfo2Item* item = ActiveInfoItem();
    if (!item || item->URL.isEmpty())
        return;
    dmStorage().CheckItemPolicy(FWorkingFile.get(), item, rights::Use, 0, false);
    dmStorage().CheckConditionalAccess(this, FWorkingFile.get(), item, false);
    OpenInfoItem(item);
}

} // namespace sv
