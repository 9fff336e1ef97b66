#include "entries/EntryDialogs.h"

#include "entries/StandInEntryDialogs.h"

namespace sv {

namespace {

std::unique_ptr<IEntryDialogs>& Installed()
{
    static std::unique_ptr<IEntryDialogs> dialogs = std::make_unique<TStandInEntryDialogs>();
    return dialogs;
}

} // namespace

IEntryDialogs& EntryDialogs()
{
    return *Installed();
}

std::unique_ptr<IEntryDialogs> SetEntryDialogs(std::unique_ptr<IEntryDialogs> dialogs)
{
    std::unique_ptr<IEntryDialogs> previous = std::move(Installed());
    Installed() = dialogs ? std::move(dialogs) : std::make_unique<TStandInEntryDialogs>();
    return previous;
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

} // namespace sv
