#include "view/commands/CommandBindings.h"

#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/commands/EditInfoItem.h"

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
    TInfo2Items* ToolsFolder() const override { return m_view.ActiveInfoItems(); }
    TInfo2Item* ToolsEntry() const override { return m_view.ActiveInfoItem(); }

    IEntryEditorView* ToolsEditorView() const override { return &m_view.Changes().EditorView(); }
    bool ToolsEditEntry(QWidget* owner, TInfo2Item& entry) override
    {
        return EditAndTakeInfoItem(owner, m_view.Changes(), entry);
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
        view.RefreshCurrentView();
        view.MarkModified(true);
    }
}

} // namespace sv
