#include "view/commands/TemplateCommand.h"

#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/lists/ViewLists.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryDialogs.h"
#include "services/globals/WindowMessages.h"

#include <QScopeGuard>

namespace sv {

void AddEntryTemplate(TMainView& view)
{
    TPassFile* database = view.WorkingFile();
    if (database == nullptr)
        return;
    TInfo2Items& templates = database->InfoTemplates();
    view.Changes().CanCreateNewEntry(&templates, icPassword, false);
    const auto status = qScopeGuard([&view] { PostMessage(&view, WM_UPDATE_STATUS); });
    TInfo2Item* item = templates.AddNewItem(icPassword);
    item->IsTemplate = true;
    try {
        if (!ShowNewEntryDialog(&view, view, *item))
            throw EAbort();
    } catch (const EAbort&) {
        templates.Delete(templates.IndexOf(item));
        return;
    } catch (...) {
        templates.Delete(templates.IndexOf(item));
        throw;
    }
    // The list is refilled where it shows the templates; elsewhere it keeps its folder.
    if (view.Lists().CurrentListMode == vmTemplates) {
        view.ListContents().PopulateTemplates();
        view.Lists().SelectEntryRow(item);
    }
    view.MarkModified(true);
}

} // namespace sv
