/*
 * A new template is added to the database first and then edited in place by the entry dialog, so
 * each way out without acceptance has to remove it again. Only an accepted template marks the
 * database modified.
 */
#include "view/commands/TemplateCommand.h"

#include "view/ViewDatabase.h"
#include "view/ViewListOrder.h"
#include "view/ViewSelection.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryDialogs.h"
#include "services/globals/WindowMessages.h"

#include <QScopeGuard>
#include <QWidget>

namespace sv {

TTemplateCommand::TTemplateCommand(const TViewCommandContext& context) : TViewCommandGroup(context) {}

void TTemplateCommand::BindCommands()
{
    Bind("acAddTemplate", [this] { AddEntryTemplate(); });
}

void TTemplateCommand::AddEntryTemplate()
{
    TPassFile* database = m_database.WorkingFile();
    if (database == nullptr)
        return;
    TInfo2Items& templates = database->InfoTemplates();
    // This runs before the item exists, so an exception from it leaves nothing to remove.
    m_database.CanCreateNewEntry(&templates, icPassword, false);
    // The status update is posted on every exit from here on, including cancelled and failed ones.
    const auto status = qScopeGuard([this] { PostMessage(&m_owner, WM_UPDATE_STATUS); });
    TInfo2Item* item = templates.AddNewItem(icPassword);
    item->IsTemplate = true;
    try {
        // Cancelling is turned into EAbort, so it shares the removal below with an abort raised
        // inside the dialog.
        if (!ShowNewEntryDialog(&m_owner, m_database.EditorView(), *item))
            throw EAbort();
    } catch (const EAbort&) {
        templates.Delete(templates.IndexOf(item));
        return;
    } catch (...) {
        templates.Delete(templates.IndexOf(item));
        // Other errors are passed on after the removal, unlike an abort, which ends quietly.
        throw;
    }
    // The list is refilled where it shows the templates; elsewhere it keeps its folder.
    if (m_selection.ListMode() == vmTemplates) {
        // The list is filled first, as the new entry has no row to select until then.
        m_listOrder.PopulateTemplates();
        m_selection.SelectEntryRow(item);
    }
    m_database.MarkModified(true);
}

} // namespace sv
