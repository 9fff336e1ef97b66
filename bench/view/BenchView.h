#pragma once

#include "bench/support/QuietViewHost.h"

#include <QWidget>

#include <memory>

namespace sv {
class TMainView;
class TPassFile;
} // namespace sv

namespace sv::bench {

// A database view in a tab of its own, with the database taken in as a load does, without grouping.
// The view belongs to the tab and goes with it.
struct TBenchView
{
    explicit TBenchView(std::unique_ptr<TPassFile> database);

    TQuietViewHost host;
    std::unique_ptr<QWidget> tab;
    TMainView* view = nullptr;
};

// A database of the peer's realistic entries.
std::unique_ptr<TPassFile> RealisticDatabase(int entries);

} // namespace sv::bench
