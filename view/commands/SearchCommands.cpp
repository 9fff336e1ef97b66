#include "core/model/PassFile.h"
#include "services/datamodule/DmStorage.h"
#include "view/MainView.h"
#include "view/commands/EditInfoItem.h"
#include "view/searchdialogs/SearchPassDialog.h"

namespace sv {

void TMainView::ShowAdvancedSearch(TInfo2Items* preselect)
{
    if (!FWorkingFile || IsLocked)
        return;
    const TSearchPassHost host{*this, [this](QWidget* owner, TInfo2Item& item) {
                                   dmStorage().CheckConditionalAccess(owner, FWorkingFile.get(), &item, false);
                                   // A read-only database shows the entry read-only: nothing it reports is taken.
                                   if (!EditInfoItem(owner, *this, item) || FCurFile.IsReadOnly)
                                       return false;
                                   LoadImageLists(false);
                                   CheckCategory(item.Category);
                                   DoUpdateEntry(item);
                                   return true;
                               }};
    if (TInfo2Item* found = ShowSearchDialog(host, preselect, this))
        DoLocateInfoItem(found);
}

void TMainView::acSearchAdvancedExecute()
{
    if (FWorkingFile)
        ShowAdvancedSearch(&FWorkingFile->Passwords());
}

void TMainView::acFolderSearchExecute()
{
    ShowAdvancedSearch(ActiveInfoItems());
}

} // namespace sv
