#include "view/commands/CommandBindings.h"

#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/commands/EditInfoItem.h"
#include "view/lists/ViewLists.h"

#include "entries/PasswordToolDialogs.h"
#include "services/globals/ModalState.h"

namespace sv {

namespace {

// What the password tools see of the view.
class TViewForTools : public IPasswordToolsView
{
public:
    explicit TViewForTools(TMainView& view) : m_view(view) {}
    TPassFile* ToolsDatabase() const override { return m_view.WorkingFile(); }
    TInfo2Items* ToolsFolder() const override { return m_view.Changes().ActiveInfoItems(); }
    TInfo2Item* ToolsEntry() const override { return m_view.Changes().ActiveInfoItem(); }

    IEntryEditorView* ToolsEditorView() const override { return &m_view.Changes().EditorView(); }
    const ICustomIcons* ToolsCustomIcons() const override { return m_view.CustomIcons(); }
    // The view's own Edit, which marks the database modified when it took a change.
    bool ToolsEditEntry(QWidget* owner, TInfo2Item& entry) override
    {
        IViewDatabase& database = m_view.Changes();
        if (!EditAndTakeInfoItem(owner, database, entry))
            return false;
        database.MarkModified(true);
        return true;
    }

private:
    TMainView& m_view;
};

} // namespace

void RunPasswordTool(TMainView& view, TPasswordTool tool)
{
    if (view.WorkingFile() == nullptr)
        return;
    TViewForTools tools(view);
    bool changed = false;
    {
        TModalStateGuard modal;
        switch (tool) {
        case TPasswordTool::PartialPassword:
            changed = PasswordToolDialogs().ShowPartialPassword(&view, tools);
            break;
        case TPasswordTool::CleanUp:
            changed = PasswordToolDialogs().ShowCleanUp(&view, tools);
            break;
        case TPasswordTool::SecurityCheck:
            changed = PasswordToolDialogs().ShowSecurityCheck(&view, tools);
            break;
        case TPasswordTool::DuplicateSearch:
            changed = PasswordToolDialogs().ShowDuplicateSearch(&view, tools);
            break;
        }
    }
    if (changed) {
        view.Lists().RefreshCurrentView();
        view.MarkModified(true);
    }
}

} // namespace sv
