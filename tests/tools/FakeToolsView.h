#pragma once

#include "tests/entries/FakeEditorView.h"

#include "core/model/Info2Item.h"
#include "entries/PasswordToolDialogs.h"

#include <vector>

namespace sv::test {

// What the duplicate search and the clean-up see of a view: the fake editor view's database and record,
// and an entry editor that notes the entries it was given and, when told to, changes their description.
class TFakeToolsView : public IPasswordToolsView
{
public:
    explicit TFakeToolsView(TFakeEditorView& view) : m_view(view) {}

    std::vector<TInfo2Item*> Edited;
    bool EditChanges = true;

    TPassFile* ToolsDatabase() const override { return &m_view.Database; }
    TInfo2Items* ToolsFolder() const override { return &m_view.Database.Passwords(); }
    TInfo2Item* ToolsEntry() const override { return nullptr; }
    IEntryEditorView* ToolsEditorView() const override { return &m_view; }
    const ICustomIcons* ToolsCustomIcons() const override { return nullptr; }
    bool ToolsEditEntry(QWidget*, TInfo2Item& entry) override
    {
        Edited.push_back(&entry);
        if (EditChanges)
            entry.ID += QStringLiteral(" (edited)");
        return EditChanges;
    }

private:
    TFakeEditorView& m_view;
};

} // namespace sv::test
