// The hot-key fill's lookup of the window in front: the entries whose window title matches it, and the
// choice among them, in databases of 10000 and 100000 entries spread over folders.
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <memory>

namespace sv {
namespace {

constexpr int kFillFolders = 200;

std::unique_ptr<TPassFile> TitledDatabase(int entries)
{
    auto database = std::make_unique<TPassFile>();
    TInfo2Items& top = database->Passwords();
    std::vector<TInfo2Item*> folders;
    for (int k = 0; k < kFillFolders; ++k) {
        TInfo2Item* folder = top.Add();
        folder->IsGroup = true;
        folder->ID = QStringLiteral("Folder %1").arg(k);
        folders.push_back(folder);
    }
    for (int k = 0; k < entries; ++k) {
        TInfo2Item* entry = folders[std::size_t(k % kFillFolders)]->SubItems().AddNewItem(icPassword);
        entry->ID = QStringLiteral("Entry %1").arg(k);
        entry->SetLogin(QStringLiteral("user%1@example.org").arg(k));
        entry->WndTitle = QStringLiteral("Sign in to site %1 -").arg(k);
    }
    return database;
}

// One entry matches the title, as most fills go; several would go to the chooser.
void BM_HotKeyFillLookup(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const std::unique_ptr<TPassFile> database = TitledDatabase(entries);
    const QString title = QStringLiteral("Sign in to site %1 - Mozilla Browser").arg(entries / 2);
    for (auto _ : state) {
        const std::vector<TInfo2Item*> found = database->FindEntriesByTitle(title);
        TInfo2Item* chosen = found.size() == 1 ? found.front() : nullptr;
        benchmark::DoNotOptimize(chosen);
    }
    state.counters["entries"] = entries;
}
BENCHMARK(BM_HotKeyFillLookup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sv
