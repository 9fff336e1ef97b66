#pragma once

#include "databases/core/sync/SyncApply.h"
#include "databases/core/sync/SyncDatabaseView.h"

#include "core/common/DateTimes.h"
#include "core/files/CurFile.h"
#include "core/model/PassFile.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace sv::test {

// A view of one database that registers new items as the program does: moved into their folder,
// stamped with now and the user, the database marked modified, its tree rebuilt for the change (once
// at the end of an update). Interface is ISyncDatabaseView or an interface built on it.
template <class Interface>
class FakeSyncViewOf : public Interface
{
public:
    explicit FakeSyncViewOf(const QString& path = QStringLiteral("/data/First.vltd"))
    {
        File.DisplayFileName = path;
        File.LocalFileName = path;
        File.FileType = ftVLTD;
    }
    TPassFile* WorkingFile() const override { return Database.get(); }
    const TCurFile& CurFile() const override { return File; }
    void MarkModified(bool) override { ++ModifiedMarks; }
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
    bool m_treeDeferred = false;
};

using FakeSyncDatabaseView = FakeSyncViewOf<ISyncDatabaseView>;

// The progress of an application: shown while it runs; Cancelled is what the next step answers.
class FakeSyncProgress : public ISyncProgress
{
public:
    void ShowProgress(const QString&, int maximum) override
    {
        Shown = true;
        Cancelled = false;
        Maximum = maximum;
    }
    bool StepProgress(const QString&, const QString&, int position) override
    {
        Position = position;
        return Cancelled;
    }
    void HideProgress() override
    {
        Shown = false;
        Cancelled = false;
    }

    bool Shown = false;
    bool Cancelled = false;
    int Maximum = 0;
    int Position = 0;
};

} // namespace sv::test
