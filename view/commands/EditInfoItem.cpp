#include "view/commands/EditInfoItem.h"

#include "core/files/CurFile.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "entries/EntryDialogs.h"
#include "services/datamodule/DmStorage.h"
#include "view/ViewDatabase.h"

namespace sv {

bool EditInfoItem(QWidget* owner, IViewDatabase& database, TInfo2Item& item)
{
    IEntryEditorView& editorView = database.EditorView();
    if (item.IsGroup) {
        // The folder's dialog has no read-only form.
        database.CheckChangesAllowed();
        return ShowGroupPropertiesDialog(owner, editorView, item);
    }
    // An entry inside a folder that lies in the recycle bin is in the recycle bin too. An item's own rights
    // cannot make a read-only database writable.
    const bool readOnly = (item.Collection() != nullptr && item.Collection()->TopCollection().FIsTrash) ||
                          !item.CanModify() || database.CurFile().IsReadOnly;
    if (item.InfoClass() == icDocument)
        return ShowDocumentEntryDialog(editorView, item, readOnly);
    return ShowModifyEntryDialog(owner, editorView, item, readOnly);
}

bool EditAndTakeInfoItem(QWidget* owner, IViewDatabase& database, TInfo2Item& item)
{
    TPassFile* const file = database.WorkingFile();
    dmStorage().CheckItemPolicy(file, &item, rights::Read, 0, false);
    dmStorage().CheckConditionalAccess(owner, file, &item, false);
    // A read-only database shows the entry read-only: nothing the dialog reports is taken.
    if (!EditInfoItem(owner, database, item) || database.CurFile().IsReadOnly)
        return false;
    database.EditorView().LoadImageLists(false);
    database.CheckCategory(item.Category);
    database.DoUpdateEntry(item);
    return true;
}

} // namespace sv
