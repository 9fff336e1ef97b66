#pragma once

#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"

namespace sv::test {

// An icon list without pictures.
class TNoIcons : public IEntryIconList
{
public:
    int Size() const noexcept override { return 16; }
    int Count() const noexcept override { return 0; }
    QIcon Icon(int) const override { return {}; }
};

// What a dialog sees of a view, without any view: a database, its record, its modified state and nothing
// listed. Interface is IEntryEditorView or one that extends it; the extension's own members are the
// deriving fake's.
template <typename Interface = IEntryEditorView>
class TFakeEditorViewOf : public Interface
{
public:
    TPassFile Database;
    TCurFile File;
    TNoIcons Icons;
    bool IsModified = false;

    TPassFile* WorkingFile() const override { return const_cast<TPassFile*>(&Database); }
    const TCurFile& CurFile() const override { return File; }
    const IEntryIconList& imlMainLarge() const override { return Icons; }
    const IEntryIconList& imlMainSmall() const override { return Icons; }
    bool Modified() const override { return IsModified; }
    void MarkModified(bool modified) override { IsModified = modified; }
    void LoadImageLists(bool) override {}
    void UseItem(TInfo2Item*) override {}
    void EditActiveTAN(TInfo2Item*, bool) override {}
    std::vector<TInfo2Item*> ListedEntries() const override { return {}; }
};

using TFakeEditorView = TFakeEditorViewOf<>;

} // namespace sv::test
