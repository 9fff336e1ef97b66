// The advanced search over the realistic data set: the whole walk with a wildcard description filter and
// a password filter, the result rows made and sorted, as "Start search" runs it.
#include "bench/support/BenchEntries.h"
#include "bench/support/PeakMemory.h"
#include "bench/view/BenchView.h"

#include "core/model/PassFile.h"
#include "view/MainView.h"
#include "view/searchdialogs/SearchPassDialog.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace sv {
namespace {

struct TSearchFixture : bench::TBenchView
{
    explicit TSearchFixture(int entries) : TBenchView(bench::RealisticDatabase(entries)) {}
};

// range(1) 0: "*Quasar*", about one title in a hundred; 1: "*a*", most titles, so that the password
// filter reads nearly every password.
void AdvancedSearch(benchmark::State& state)
{
    TSearchFixture fixture(static_cast<int>(state.range(0)));
    TfrmSearchPass dialog({*fixture.view, {}});
    dialog.Prepare(&fixture.view->WorkingFile()->Passwords());
    const QString description =
        state.range(1) == 0 ? QStringLiteral("*") + QString::fromUtf16(bench::kBenchSearchTerm) + u'*' : u"*a*"_qs;
    dialog.findChild<QLineEdit*>(QStringLiteral("edtDescription"))->setText(description);
    dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(QStringLiteral("a"));
    for (auto _ : state) {
        dialog.bbnSearchClick();
        benchmark::DoNotOptimize(dialog.FItem);
    }
    state.counters["found"] = static_cast<double>(dialog.Results().size());
    state.SetComplexityN(state.range(0));
    bench::ReportPeakMemory(state);
}
BENCHMARK(AdvancedSearch)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"entries", "broad"})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sv
