// The top bar over large databases: one keystroke of its quick search over the realistic entries, and
// its folder tree rebuilt for a database of three hundred folders.
#include "bench/support/BenchEntries.h"
#include "bench/support/PeakMemory.h"
#include "bench/view/BenchView.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "mainwindow/topbar/TopBar.h"
#include "mainwindow/topbar/TopBarNavigation.h"
#include "mainwindow/topbar/TopBarSearchModel.h"
#include "services/options/IniFile.h"
#include "tests/mainwindow/TopBarNavigationFakes.h"
#include "view/MainView.h"
#include "view/foldertree/FolderTreeModel.h"

#include "ui_TopBar.h"

#include <QDir>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace sv {
namespace {

constexpr int kBarFolders = 300;

struct TBarFixture : bench::TBenchView
{
    TSVIniFile settings{QDir::temp().filePath(QStringLiteral("sv-bench-topbar.cfg"))};
    test::ViewTab tabView{*view};
    test::NavigationHost barHost{settings};
    TfrmTopBar bar{barHost, false};

    explicit TBarFixture(std::unique_ptr<TPassFile> database) : TBenchView(std::move(database))
    {
        barHost.View = &tabView;
        barHost.Views = {&tabView};
        bar.InitTopBar(view->WorkingFile());
    }
};

// The realistic entries spread over three hundred folders, ten levels at most.
std::unique_ptr<TPassFile> FoldersDatabase(int entries)
{
    auto database = bench::RealisticDatabase(entries);
    TInfo2Items& top = database->Passwords();
    std::vector<TInfo2Item*> folders;
    for (int k = 0; k < kBarFolders; ++k) {
        TInfo2Items& into = k % 10 == 0 || folders.empty() ? top : folders.back()->SubItems();
        TInfo2Item* folder = into.Add();
        folder->IsGroup = true;
        folder->ID = QStringLiteral("Folder %1").arg(kBarFolders - k);
        folders.push_back(folder);
    }
    return database;
}

// One keystroke of the bar's quick search: the results for a term that about one title in a hundred
// holds, typed up to range(1) letters.
void TopBarQuickSearch(benchmark::State& state)
{
    TBarFixture fixture(bench::RealisticDatabase(static_cast<int>(state.range(0))));
    const QString typed = QStringView(bench::kBenchSearchTerm).left(state.range(1)).toString();
    QLineEdit* box = fixture.bar.Form().edtSearch;
    box->blockSignals(true);
    box->setText(typed);
    box->blockSignals(false);
    TTopBarNavigation& navigation = fixture.bar.Navigation();
    for (auto _ : state) {
        navigation.PopulateSearchResults();
        benchmark::DoNotOptimize(navigation.SearchResults().rowCount());
    }
    state.counters["found"] = navigation.SearchResults().rowCount();
    bench::ReportPeakMemory(state);
}
BENCHMARK(TopBarQuickSearch)
    ->ArgsProduct({{10000, 100000}, {1, 6}})
    ->ArgNames({"entries", "typed"})
    ->Unit(benchmark::kMillisecond);

// The bar's folder tree built again, sorted, with the chosen folder's entries listed.
void TopBarInitTrees(benchmark::State& state)
{
    TBarFixture fixture(FoldersDatabase(static_cast<int>(state.range(0))));
    TTopBarNavigation& navigation = fixture.bar.Navigation();
    int nodes = 0;
    for (auto _ : state) {
        navigation.InitTrees();
        nodes = 0;
        navigation.FolderTree().ForEachNode([&](TFolderTreeNode&) { ++nodes; });
        benchmark::DoNotOptimize(nodes);
    }
    if (nodes < kBarFolders)
        state.SkipWithError("not every folder has its node");
    state.counters["nodes"] = nodes;
    state.counters["listed"] = fixture.bar.Form().cbEntry->count();
    bench::ReportPeakMemory(state);
}
BENCHMARK(TopBarInitTrees)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sv
