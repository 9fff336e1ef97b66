#pragma once

#include "databases/sync/SyncView.h"

#include "tests/databases/core/sync/FakeSyncDatabaseView.h"

#include <QIcon>

namespace sv::test {

class NoSyncIcons : public IEntryIconList
{
public:
    int Size() const noexcept override { return 16; }
    int Count() const noexcept override { return 0; }
    QIcon Icon(int) const override { return {}; }
};

// The fake database view with what the dialogs use besides: no icons and no widget.
class FakeSyncView : public FakeSyncViewOf<ISyncView>
{
public:
    using FakeSyncViewOf<ISyncView>::FakeSyncViewOf;
    const IEntryIconList& imlMainSmall() const override { return m_icons; }
    QWidget* ViewWidget() override { return nullptr; }
    const ICustomIcons* CustomIcons() const override { return nullptr; }

private:
    NoSyncIcons m_icons;
};

} // namespace sv::test
