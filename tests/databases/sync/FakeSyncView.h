#pragma once

#include "databases/sync/SyncView.h"

#include "core/common/DateTimes.h"
#include "core/files/CurFile.h"
#include "core/model/PassFile.h"

#include <QIcon>

#include <functional>
#include <memory>
#include <utility>

namespace sv::test {

class NoSyncIcons : public IEntryIconList
{
public:
    int Size() const noexcept override { return 16; }
    int Count() const noexcept override { return 0; }
    QIcon Icon(int) const override { return {}; }
};

// A view of one database that registers new items as the program does: moved into their folder,
// stamped with now and the user, the database marked modified, its tree rebuilt for the change (once
// at the end of an update).
class FakeSyncView : public ISyncView
{
public:
    explicit FakeSyncView(const QString& path = QStringLiteral("/data/First.vltd"))
    {
        File.DisplayFileName = path;
        File.LocalFileName = path;
        File.FileType = ftVLTD;
    }
    TPassFile* WorkingFile() const override { return Database.get(); }
    const TCurFile& CurFile() const override { return File; }
    const IEntryIconList& imlMainSmall() const override { return m_icons; }
    void MarkModified(bool) override { ++ModifiedMarks; }
    QWidget* ViewWidget() override { return nullptr; }
    const ICustomIcons* CustomIcons() const override { return nullptr; }
    void DoCreateNewEntry(TInfo2Items& target, TInfo2Item& item, bool) override
    {
        if (item.Collection() != &target)
            item.MoveTo(target);
        item.SetCDate(Now());
        item.Author = QStringLiteral("synchroniser");
        ++Created;
        MarkModified(true);
        BuildTree();
        if (OnCreate)
            OnCreate(item);
    }
    void BuildTree() override
    {
        if (Updates > 0)
            m_treeDeferred = true;
        else
            ++TreeBuilds;
    }
    void BeginUpdate() override { ++Updates; }
    void EndUpdate() noexcept override
    {
        if (--Updates == 0 && std::exchange(m_treeDeferred, false))
            ++TreeBuilds;
    }

    std::unique_ptr<TPassFile> Database = std::make_unique<TPassFile>();
    TCurFile File;
    int ModifiedMarks = 0;
    int Created = 0;
    int TreeBuilds = 0;
    int Updates = 0;
    std::function<void(TInfo2Item&)> OnCreate;

private:
    NoSyncIcons m_icons;
    bool m_treeDeferred = false;
};

} // namespace sv::test
