#pragma once

#include "databases/items/ItemHost.h"
#include "services/launchers/ProcessStarter.h"
#include "tests/databases/items/FakeItemHost.h"
#include "tests/services/support/FakeNeighbours.h"
#include "tests/support/ScopedInstall.h"

#include <QString>

#include <memory>
#include <vector>

namespace sv::test {

// While it lives, an entry's address opens in a primary browser whose starts are recorded, not run.
class TRecordingBrowser
{
public:
    static inline const QString Program = QStringLiteral("/usr/bin/true");

    TRecordingBrowser() { m_host->PrimaryBrowser = Program; }

    const std::vector<RecordingProcessStarter::TStart>& Started() const { return m_starter->Started; }

private:
    FakeItemHost* m_host = new FakeItemHost;
    TScopedInstall<IItemHost> m_hostInstall{SetItemHost, std::unique_ptr<IItemHost>(m_host)};
    RecordingProcessStarter* m_starter = new RecordingProcessStarter;
    TScopedInstall<IProcessStarter> m_starterInstall{SetProcessStarter, std::unique_ptr<IProcessStarter>(m_starter)};
};

} // namespace sv::test
