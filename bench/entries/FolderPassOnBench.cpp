// A folder's properties passed on to everything inside it, and the "Contains:" count of the folder
// dialog, on a folder of entries spread over 100 sub-folders.
#include "entries/dialogs/GroupPropsContents.h"

#include "core/model/Expiry.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"

#include <benchmark/benchmark.h>

namespace sv {
namespace {

constexpr int kSubFolders = 100;

// The folder at the top level with its entries in equal parts in its sub-folders; every tenth expired.
TInfo2Item& FillFolder(TPassFile& database, int entries)
{
    TInfo2Item& folder = *database.Passwords().Add();
    folder.IsGroup = true;
    folder.ID = QStringLiteral("Bench folder");
    for (int f = 0; f < kSubFolders; ++f) {
        TInfo2Item& sub = *folder.SubItems().Add();
        sub.IsGroup = true;
        sub.ID = QStringLiteral("Sub %1").arg(f);
        for (int e = 0; e < entries / kSubFolders; ++e) {
            TInfo2Item* entry = sub.SubItems().AddNewItem(icPassword);
            entry->ID = QStringLiteral("Entry %1").arg(e);
            if (e % 10 == 0)
                entry->EDate = 40000;
        }
    }
    return folder;
}

void PassCategoryOn(benchmark::State& state)
{
    TPassFile database;
    TInfo2Item& folder = FillFolder(database, static_cast<int>(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        folder.Category = QStringLiteral("Category %1").arg(++round);
        PassOnToContents(folder, TPassOnFlags{.Category = true});
    }
    if (folder.SubItems()[kSubFolders - 1]->SubItems()[0]->Category != folder.Category)
        state.SkipWithError("the category did not reach the last sub-folder");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PassCategoryOn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void CountContents(benchmark::State& state)
{
    TPassFile database;
    TInfo2Item& folder = FillFolder(database, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CountFolderContents(folder, TodayDayNumber()));
    const TFolderContents contents = CountFolderContents(folder, TodayDayNumber());
    if (contents.Folders != kSubFolders || contents.Passwords != state.range(0) ||
        contents.Expired != state.range(0) / 10)
        state.SkipWithError("wrong counts");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(CountContents)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
} // namespace sv
