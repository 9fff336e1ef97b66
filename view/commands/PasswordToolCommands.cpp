/*
 * Each password tool runs as a modal dialog that reaches the open database through a small adapter
 * built on the stack for that one run. The adapter passes on the working file, the listed folder,
 * the focused entry, the editor view and the custom icons, and lets a tool edit an entry. Changes
 * arrive on two paths: an edit made through the adapter marks the database modified at once, while
 * a tool's own changes come back as its return value and are handled after the dialog has closed.
 */
#include "view/commands/PasswordToolCommands.h"

#include "view/ViewDatabase.h"
#include "view/ViewSelection.h"
#include "view/commands/EditInfoItem.h"
#include "view/searchdialogs/SearchDialogView.h"

#include "entries/PasswordToolDialogs.h"
#include "services/globals/ModalState.h"

namespace sv {

namespace {

// What the password tools see of the view.
class TViewForTools : public IPasswordToolsView
{
public:
    TViewForTools(IViewDatabase& database, IViewSelection& selection, const ISearchDialogView& searchView)
        : m_database(database), m_selection(selection), m_searchView(searchView)
    {
    }
    // This and the next two getters ask the view on each call, so a tool sees the current
    // selection and not the one at its start.
    TPassFile* ToolsDatabase() const override { return m_database.WorkingFile(); }
    TInfo2Items* ToolsFolder() const override { return m_selection.ActiveInfoItems(); }
    TInfo2Item* ToolsEntry() const override { return m_selection.ActiveInfoItem(); }

    IEntryEditorView* ToolsEditorView() const override { return &m_database.EditorView(); }
    const ICustomIcons* ToolsCustomIcons() const override { return m_searchView.CustomIcons(); }
    // The view's own Edit, which marks the database modified when it took a change.
    bool ToolsEditEntry(QWidget* owner, TInfo2Item& entry) override
    {
        // A cancelled or refused edit returns here, before the database is marked modified.
        if (!EditAndTakeInfoItem(owner, m_database, entry))
            return false;
        m_database.MarkModified(true);
        return true;
    }

private:
    IViewDatabase& m_database;
    IViewSelection& m_selection;
    const ISearchDialogView& m_searchView;
};

} // namespace

TPasswordToolCommands::TPasswordToolCommands(const TViewCommandContext& context, ISearchDialogView& searchView)
    : TViewCommandGroup(context), m_searchView(searchView)
{
}

void TPasswordToolCommands::BindCommands()
{
    Bind("acPartialPassword", [this] { RunPasswordTool(TPasswordTool::PartialPassword); });
    Bind("acCheckOldPasswords", [this] { RunPasswordTool(TPasswordTool::CleanUp); });
    Bind("acAnalyzePasswords", [this] { RunPasswordTool(TPasswordTool::SecurityCheck); });
}

void TPasswordToolCommands::RunPasswordTool(TPasswordTool tool)
{
    if (m_database.WorkingFile() == nullptr)
        return;
    // The adapter holds references and dies with this call, so a tool must not keep a pointer to
    // it.
    TViewForTools tools(m_database, m_selection, m_searchView);
    bool changed = false;
    {
        // The inner block ends the modal state before the view is refreshed below.
        TModalStateGuard modal;
        switch (tool) {
        case TPasswordTool::PartialPassword:
            changed = PasswordToolDialogs().ShowPartialPassword(&m_owner, tools);
            break;
        case TPasswordTool::CleanUp:
            changed = PasswordToolDialogs().ShowCleanUp(&m_owner, tools);
            break;
        case TPasswordTool::SecurityCheck:
            changed = PasswordToolDialogs().ShowSecurityCheck(&m_owner, tools);
            break;
        case TPasswordTool::DuplicateSearch:
            changed = PasswordToolDialogs().ShowDuplicateSearch(&m_owner, tools);
            break;
        }
    }
    if (changed) {
        m_selection.RefreshCurrentView();
        m_database.MarkModified(true);
    }
}

} // namespace sv
