#pragma once

#include "entries/EntryEditorView.h"

namespace sv {

class TMainView;

// The view as its entry dialogs see it. It answers for the view only because the view still keeps its
// database, record and modified state in public fields of the same names as these methods; once those
// are behind the view's own accessors, the view implements the interface itself.
class TMainViewEditorView final : public IEntryEditorView
{
public:
    explicit TMainViewEditorView(TMainView& view) : m_view(view) {}

    TPassFile* WorkingFile() const override;
    const TCurFile& CurFile() const override;
    const IEntryIconList& imlMainLarge() const override;
    const IEntryIconList& imlMainSmall() const override;
    bool Modified() const override;
    void MarkModified(bool modified) override;
    void LoadImageLists(bool AComplete) override;
    void UseItem(TInfo2Item* item) override;
    // The TAN editor is not part of this build yet.
    void EditActiveTAN(TInfo2Item* item, bool used) override;
    std::vector<TInfo2Item*> ListedEntries() const override;

private:
    TMainView& m_view;
};

} // namespace sv
