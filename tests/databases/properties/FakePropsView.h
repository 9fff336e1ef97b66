/*
 * Stands in for the view behind the properties dialog: it owns one in-memory database and one file
 * record, hands both out, and answers the other calls with empty values or does nothing. Tests
 * fill the public members before the dialog loads from them and read them again after it applies.
 */
#pragma once

#include "databases/properties/FilePropsView.h"

#include "core/files/CurFile.h"
#include "core/model/PassFile.h"

#include <memory>

namespace sv::test {

class NoIcons : public IEntryIconList
{
public:
    int Size() const noexcept override { return 32; }
    int Count() const noexcept override { return 0; }
    QIcon Icon(int) const override { return {}; }
};

// A view that holds one database and counts what the dialog asks of it.
class FakePropsView : public IFilePropsView
{
public:
    FakePropsView()
    {
        File.DisplayFileName = QStringLiteral("/data/Private.vltd");
        File.LocalFileName = File.DisplayFileName;
        File.FileType = ftVLTD;
    }
    TPassFile* WorkingFile() const override { return Database.get(); }
    const TCurFile& CurFile() const override { return File; }
    const IEntryIconList& imlMainLarge() const override { return m_icons; }
    const IEntryIconList& imlMainSmall() const override { return m_icons; }
    bool Modified() const override { return ModifiedMarks > 0; }
    // The argument is ignored, so MarkModified(false) counts as a mark too and makes Modified()
    // true.
    void MarkModified(bool) override { ++ModifiedMarks; }
    void LoadImageLists(bool) override { ++ImageReloads; }
    void UseItem(TInfo2Item*) override {}
    void EditActiveTAN(TInfo2Item*, bool) override {}
    std::vector<TInfo2Item*> ListedEntries() const override { return {}; }
    TCurFile& EditableCurFile() override { return File; }
    QWidget* PropsOwner() override { return nullptr; }

    std::unique_ptr<TPassFile> Database = std::make_unique<TPassFile>();
    TCurFile File;
    int ModifiedMarks = 0;
    int ImageReloads = 0;

private:
    NoIcons m_icons;
};

} // namespace sv::test
