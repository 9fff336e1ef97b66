#pragma once

#include "databases/items/ItemHost.h"
#include "databases/items/ItemOperations.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sv::test {

// The main window's side of the item operations: a view whose database the test chooses, the clipboard timer
// on a clock that the test moves, and the chain flag.
class FakeItemHost : public IItemHost
{
public:
    bool ViewActive = false;
    TPassFile* Database = nullptr;
    std::vector<TInfo2Item*> UsedItems;
    bool InChain = false;
    QString PrimaryBrowser;
    // The clock of the timer, in milliseconds, and when the running timer fires; none while it is stopped.
    std::int64_t NowMs = 0;
    std::optional<std::int64_t> DueMs;
    int TimerStarts = 0;
    int TimerStops = 0;

    bool HasActiveView() override { return ViewActive; }
    TPassFile* ActiveDatabase() override { return Database; }
    void UseItem(TInfo2Item& item) override { UsedItems.push_back(&item); }
    void StopClipboardTimer() override
    {
        ++TimerStops;
        DueMs.reset();
    }
    void StartClipboardTimer(int intervalMs) override
    {
        ++TimerStarts;
        DueMs = NowMs + intervalMs;
    }
    void JoinClipboardChain() override { InChain = true; }
    void LeaveClipboardChain() override { InChain = false; }
    QString PrimaryBrowserCommand() override { return PrimaryBrowser; }

    // Moves the clock on; a timer that comes due fires as the main window's does: it stops, then clears.
    void Advance(std::int64_t ms)
    {
        NowMs += ms;
        if (DueMs && *DueMs <= NowMs) {
            DueMs.reset();
            ClearOwnClipboard();
        }
    }
};

} // namespace sv::test
