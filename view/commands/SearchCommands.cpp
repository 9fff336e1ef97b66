/*
 * Both search commands lead to ShowAdvancedSearch and differ in the folder they preselect: the
 * database's top collection or the listed folder. The dialog gets a callback for editing a found
 * entry while it is open, and the entry it returns at the end is located in the view.
 */
#include "view/commands/SearchCommands.h"

#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"
#include "services/datamodule/DmStorage.h"
#include "view/ViewDatabase.h"
#include "view/ViewSelection.h"
#include "view/commands/EditInfoItem.h"
#include "view/searchdialogs/SearchDialogView.h"
#include "view/searchdialogs/SearchPassDialog.h"

namespace sv {

TSearchCommands::TSearchCommands(const TViewCommandContext& context, ISearchDialogView& searchView)
    : TViewCommandGroup(context), m_searchView(searchView)
{
}

void TSearchCommands::BindCommands()
{
    Bind("acSearchAdvanced", [this] { acSearchAdvancedExecute(); });
    Bind("acFolderSearch", [this] { acFolderSearchExecute(); });
}

void TSearchCommands::ShowAdvancedSearch(TInfo2Items* preselect)
{
    // A locked view or one without a database opens no search, whichever command asked.
    if (!m_database.WorkingFile() || m_searchView.ViewLocked())
        return;
    const TSearchPassHost host{m_searchView, [this](QWidget* owner, TInfo2Item& item) {
                                   // The access check comes before the editor shows the entry. The
                                   // working file is read again for each edit, not captured when
                                   // the dialog opened.
                                   dmStorage().CheckConditionalAccess(owner, m_database.WorkingFile(), &item, false);
                                   // A read-only database shows the entry read-only: nothing it reports is taken.
                                   if (!EditInfoItem(owner, m_database, item) || m_database.CurFile().IsReadOnly)
                                       return false;
                                   m_database.EditorView().LoadImageLists(false);
                                   m_database.CheckCategory(item.Category);
                                   m_database.DoUpdateEntry(item);
                                   return true;
                               }};
    // A null result means that no entry was chosen, and the view's selection stays as it is.
    if (TInfo2Item* found = ShowSearchDialog(host, preselect, &m_owner))
        m_selection.DoLocateInfoItem(found);
}

void TSearchCommands::acSearchAdvancedExecute()
{
    // The pointer is tested here because the top collection is read from it before
    // ShowAdvancedSearch can make its own check.
    if (TPassFile* database = m_database.WorkingFile())
        ShowAdvancedSearch(&database->Passwords());
}

void TSearchCommands::acFolderSearchExecute()
{
    ShowAdvancedSearch(m_selection.ActiveInfoItems());
}

} // namespace sv
