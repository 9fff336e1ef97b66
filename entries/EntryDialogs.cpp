#include "entries/EntryDialogs.h"

#include "entries/StandInEntryDialogs.h"
#include "platform/Slot.h"

namespace sv {

namespace {

TSlot<IEntryDialogs>& Installed()
{
    static TSlot<IEntryDialogs> dialogs{std::in_place_type<TStandInEntryDialogs>};
    return dialogs;
}

} // namespace

IEntryDialogs& EntryDialogs()
{
    return Installed().Get();
}

std::unique_ptr<IEntryDialogs> SetEntryDialogs(std::unique_ptr<IEntryDialogs> dialogs)
{
    return Installed().Set(std::move(dialogs));
}

bool ShowNewEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item)
{
    return EntryDialogs().ShowNewEntryDialog(owner, view, item);
}

bool ShowModifyEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item, bool readOnly)
{
    return EntryDialogs().ShowModifyEntryDialog(owner, view, item, readOnly);
}

bool ShowGroupPropertiesDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& folder)
{
    return EntryDialogs().ShowGroupPropertiesDialog(owner, view, folder);
}

bool ShowDocumentEntryDialog(IEntryEditorView& view, TInfo2Item& item, bool readOnly)
{
    return EntryDialogs().ShowDocumentEntryDialog(view, item, readOnly);
}

bool ShowTANEditor(TTANItem& tan, bool used)
{
    return EntryDialogs().ShowTANEditor(tan, used);
}

} // namespace sv
