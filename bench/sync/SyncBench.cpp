// The synchronisation of two views of the realistic data set and the search and replace over one: building
// the differences (one entry in a hundred changed, one in two hundred missing on each side), applying 1000
// Add rows through the second view, the text search over every entry and a replace in 1000 of them.
#include "bench/support/BenchEntries.h"
#include "bench/support/PeakMemory.h"
#include "bench/view/BenchView.h"

#include "core/model/PassFile.h"
#include "databases/core/sync/SyncApply.h"
#include "databases/core/sync/SyncDifferences.h"
#include "view/MainView.h"
#include "view/search/TextReplace.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace sv {
namespace {

// Every entry of the tree, depth first.
void CollectEntries(TInfo2Items& level, std::vector<TInfo2Item*>& entries)
{
    for (TInfo2Item& item : level) {
        // A group is only descended into and never listed itself, so callers can edit or delete
        // what they pick without losing a whole folder.
        if (item.IsGroup)
            CollectEntries(item.SubItems(), entries);
        else
            entries.push_back(&item);
    }
}

// A second database with copies of the first one's items, fingerprints included.
std::unique_ptr<TPassFile> CopyOf(const TPassFile& database)
{
    auto copy = std::make_unique<TPassFile>();
    // Only the Passwords tree is carried over; the recycle bin stays as a new TPassFile has it.
    copy->Passwords().Assign(database.Passwords());
    return copy;
}

// Two views of the same entries; the second one lacks `missing` of them and has `changed` others edited.
struct TSyncFixture
{
    TSyncFixture(int entries, int changed, int missing)
        : first(bench::RealisticDatabase(entries)), second(CopyOf(*first.view->WorkingFile()))
    {
        std::vector<TInfo2Item*> list;
        CollectEntries(second.view->WorkingFile()->Passwords(), list);
        // Spreads the picks evenly over the list. With 10000 entries in it, 50 changed and 50
        // missing, step is 100: positions 0 to 4900 are edited and 5000 to 9900 deleted. The list
        // must hold at least changed + missing entries, or step becomes 0 and the same item is
        // picked again. The max keeps the divisor above 0 when both are 0.
        const int step = static_cast<int>(list.size()) / std::max(1, changed + missing);
        for (int index = 0; index < changed + missing; ++index) {
            TInfo2Item* item = list[static_cast<std::size_t>(index * step)];
            if (index < changed) {
                item->Category = QStringLiteral("Changed");
            } else {
                // The entry may lie in a nested folder, so it is deleted through the collection
                // that holds it. Its pointer stays in the list but is not read again, as each
                // index leads to a later position.
                TInfo2Items* holder = item->Collection();
                holder->Delete(holder->IndexOf(item));
            }
        }
    }

    // Must be declared before second: members are initialised in this order, and second is copied
    // from the database in first.
    bench::TBenchView first;
    bench::TBenchView second;
};

void BuildDifferences(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    // For 10000 entries this gives 50 edited and 50 deleted, all in the second view; the first
    // keeps the full set.
    TSyncFixture fixture(entries, entries / 100 / 2, entries / 100 / 2);
    TSyncDifferences differences;
    // Begins after the fixture is built, so making the two views comes before the measured span.
    const bench::TPeakMemoryScope memory;
    for (auto _ : state) {
        differences.Build(*fixture.first.view->WorkingFile(), *fixture.second.view->WorkingFile());
        benchmark::DoNotOptimize(differences.Count());
    }
    state.counters["rows"] = differences.Count();
    state.SetComplexityN(state.range(0));
    memory.Report(state, entries);
}
BENCHMARK(BuildDifferences)->Arg(10000)->Arg(100000)->ArgName("entries")->Unit(benchmark::kMillisecond);

void ApplyAddRows(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    const int adds = static_cast<int>(state.range(1));
    int applied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // With no entries changed, the two views differ only by the deleted ones. Each pass needs
        // a new pair, since applying the rows fills the gaps in the second view.
        auto fixture = std::make_unique<TSyncFixture>(entries, 0, adds);
        TSyncDifferences differences;
        differences.Build(*fixture->first.view->WorkingFile(), *fixture->second.view->WorkingFile());
        const std::vector<TSyncNodeData>& rows = differences.Rows(TSyncGroup::Missing);
        TSyncApplier applier(*fixture->first.view, *fixture->second.view, [](const QString&) {});
        const bench::TPeakMemoryScope memory;
        state.ResumeTiming();
        applied = applier.Apply(rows);
        state.PauseTiming();
        memory.Report(state, adds);
        // Frees both views while the clock is stopped; left to the end of the pass, their
        // destruction would be timed.
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["applied"] = applied;
    state.SetComplexityN(state.range(1));
}
// The pass count is fixed because the library would otherwise choose it from the timed part alone,
// while each pass also builds two whole views outside it.
BENCHMARK(ApplyAddRows)
    ->Args({10000, 1000})
    ->Args({100000, 10000})
    ->ArgNames({"entries", "adds"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void SearchText(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    const bench::TBenchView view(bench::RealisticDatabase(entries));
    TReplaceOptions options;
    // Adds these two fields to whatever a new TReplaceOptions already selects.
    options.Fields.URL = options.Fields.Comments = true;
    const QString term = QString::fromUtf16(bench::kBenchSearchTerm);
    std::size_t found = 0;
    const bench::TPeakMemoryScope memory;
    for (auto _ : state) {
        found = FindTextItems(view.view->WorkingFile()->Passwords(), term, options).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetComplexityN(state.range(0));
    memory.Report(state, entries);
}
BENCHMARK(SearchText)->Arg(10000)->Arg(100000)->ArgName("entries")->Unit(benchmark::kMillisecond);

// Swaps "e" and "E" in the chosen entries' descriptions, so that every pass changes every entry.
void ReplaceText(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    const int replaced = static_cast<int>(state.range(1));
    const bench::TBenchView view(bench::RealisticDatabase(entries));
    std::vector<TInfo2Item*> list;
    CollectEntries(view.view->WorkingFile()->Passwords(), list);
    std::vector<TInfo2Item*> chosen;
    // Takes the first entries whose ID has a small "e", up to the number asked for; if fewer
    // match, chosen is shorter.
    for (TInfo2Item* item : list)
        if (static_cast<int>(chosen.size()) < replaced && item->ID.contains(u'e'))
            chosen.push_back(item);
    TReplaceOptions options;
    // Filled by position, with only the first flag on: reordering the members of Fields would move
    // the replace to another field.
    options.Fields = {true, false, false, false, false, false};
    bool upper = false;
    const bench::TPeakMemoryScope memory;
    for (auto _ : state) {
        // The direction turns round with each pass: "Server" becomes "SErvEr" in the first and
        // "Server" again in the second. Replacing one way only would leave later passes nothing to
        // change.
        const QString from = upper ? QStringLiteral("E") : QStringLiteral("e");
        const QString to = upper ? QStringLiteral("e") : QStringLiteral("E");
        for (TInfo2Item* item : chosen)
            benchmark::DoNotOptimize(ReplaceInItem(*item, from, to, options, QStringLiteral("bench")));
        // Flipped after the inner loop, so that all the chosen entries go the same way within a
        // pass.
        upper = !upper;
    }
    // The number really chosen, which can be below the argument.
    state.counters["replaced"] = static_cast<double>(chosen.size());
    state.SetComplexityN(state.range(1));
    memory.Report(state, replaced);
}
// No fixed pass count is needed here: the swap can go on for any number of passes over the same
// view.
BENCHMARK(ReplaceText)
    ->Args({10000, 1000})
    ->Args({100000, 10000})
    ->ArgNames({"entries", "replaced"})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sv
