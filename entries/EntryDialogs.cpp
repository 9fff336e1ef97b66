/*
 * Routes requests for entry dialogs to the installed IEntryDialogs. EntryDialogs() and the free
 * functions read the slot at each call, so a replacement takes effect from the next request on.
 * Until one is installed the slot holds TStandInEntryDialogs. Seven methods of the interface have
 * bodies here, which an implementation inherits unless it overrides them; they show the notice and
 * return false without touching their arguments.
 */
#include "entries/EntryDialogs.h"

#include "entries/StandInEntryDialogs.h"
#include "platform/Slot.h"
#include "services/neighbours/FeatureNotAvailable.h"

namespace sv {

namespace {

TSlot<IEntryDialogs>& Installed()
{
    // A function-local static is built on first use, so the slot is ready even for a call made
    // during static initialisation.
    static TSlot<IEntryDialogs> dialogs{std::in_place_type<TStandInEntryDialogs>};
    return dialogs;
}

} // namespace

bool IEntryDialogs::ShowMultipleEntriesDialog(QWidget*, IEntryEditorView&, const std::vector<TInfo2Item*>&)
{
    ShowFeatureNotAvailable();
    return false;
}

bool IEntryDialogs::ShowNewDocumentEntryDialog(QWidget*, IEntryEditorView&, TInfo2Item&)
{
    ShowFeatureNotAvailable();
    return false;
}

bool IEntryDialogs::ShowChangeTypeDialog(QWidget*, IEntryEditorView&, const std::vector<TInfo2Item*>&)
{
    ShowFeatureNotAvailable();
    return false;
}

bool IEntryDialogs::ShowGlobalFieldsDialog(QWidget*, IEntryEditorView&)
{
    ShowFeatureNotAvailable();
    return false;
}

// False reads as a Cancel to the caller, so lines and selected stay as they were passed in.
bool IEntryDialogs::EditStringList(QWidget*, QStringList&, const QString&, const QString&, QString&, const QString&)
{
    ShowFeatureNotAvailable();
    return false;
}

bool IEntryDialogs::EditAutoSequences(QWidget*, QStringList&)
{
    ShowFeatureNotAvailable();
    return false;
}

bool IEntryDialogs::ShowSequenceEditor(QWidget*, QString&, const QStringList&)
{
    ShowFeatureNotAvailable();
    return false;
}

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

bool ShowTANEditor(TTANItem& tan, bool used, const TTANItems* list)
{
    return EntryDialogs().ShowTANEditor(tan, used, list);
}

bool ShowNewDocumentEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item)
{
    return EntryDialogs().ShowNewDocumentEntryDialog(owner, view, item);
}

} // namespace sv
