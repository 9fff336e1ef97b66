#include "view/commands/EditInfoItem.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "entries/EntryDialogs.h"

namespace sv {

bool EditInfoItem(QWidget* owner, TMainView* view, TInfo2Item& item)
{
    if (item.IsGroup)
        return ShowGroupPropertiesDialog(owner, view, item);
    // An entry inside a folder that lies in the recycle bin is in the recycle bin too.
    const bool readOnly =
        (item.Collection() != nullptr && item.Collection()->TopCollection().FIsTrash) || !item.CanModify();
    if (item.InfoClass() == icDocument)
        return ShowDocumentEntryDialog(view, item, readOnly);
    return ShowModifyEntryDialog(owner, view, item, readOnly);
}

} // namespace sv
