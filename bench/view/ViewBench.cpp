// The database view with large databases: building the folder tree with the list of a folder that
// holds every entry, the quick search over the peer's realistic entries as the user types, and the
// global search over two such databases.
#include "bench/support/BenchEntries.h"
#include "bench/support/PeakMemory.h"
#include "bench/view/BenchView.h"

#include "view/MainView.h"
#include "view/ViewActionStates.h"
#include "view/ViewActions.h"
#include "view/ViewAutoSave.h"
#include "view/details/DetailsPane.h"
#include "view/images/ImageLstEditor.h"
#include "view/lists/ViewLists.h"
#include "view/lists/ViewQuickSearch.h"
#include "view/menus/ViewMenus.h"

#include "core/model/IconItems.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/properties/FileProps.h"
#include "view/foldertree/FolderTreeModel.h"
#include "view/searchdialogs/GlobalSearch.h"
#include "view/searchdialogs/GlobalSearchHost.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace sv {
namespace {

constexpr int kFolders = 300;

// A view with a database of entries in one folder among a few hundred others.
std::unique_ptr<TPassFile> FolderDatabase(int entries)
{
    auto database = std::make_unique<TPassFile>();
    TInfo2Items& top = database->Passwords();
    TInfo2Item* all = nullptr;
    for (int k = 0; k < kFolders; ++k) {
        TInfo2Item* folder = top.Add();
        folder->IsGroup = true;
        folder->ID = QStringLiteral("Folder %1").arg(k);
        if (k == kFolders / 2)
            all = folder;
    }
    for (int k = 0; k < entries; ++k) {
        TInfo2Item* entry = all->SubItems().AddNewItem(icPassword);
        entry->ID = QStringLiteral("Entry %1").arg(k);
        entry->SetLogin(QStringLiteral("user%1@example.org").arg(k));
        entry->SetURL(QStringLiteral("https://site%1.example.com/").arg(k));
        entry->Importance = k % 3;
    }
    return database;
}

struct TViewFixture : bench::TBenchView
{
    QString allFolder;

    explicit TViewFixture(int entries)
        : TBenchView(FolderDatabase(entries)), allFolder(view->WorkingFile()->Passwords()[kFolders / 2]->FingerPrint)
    {
    }

    // Builds the tree again, showing the folder that holds every entry.
    void ShowAllFolder()
    {
        view->CurFile().CurrentNodeFinger = allFolder;
        view->BuildTree();
    }

    // The view's commands made, and every row of the folder that holds all entries selected.
    void SelectEveryRow()
    {
        CreateDatabaseActions(*view);
        ShowAllFolder();
        view->Lists().EntriesList()->selectAll();
    }
};

void BuildTreeAndPopulate(benchmark::State& state)
{
    TViewFixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        fixture.ShowAllFolder();
        benchmark::DoNotOptimize(fixture.view->ListContents().FTotal);
    }
    if (fixture.view->ListContents().FTotal != state.range(0))
        state.SkipWithError("the list does not hold every entry");
    state.SetComplexityN(state.range(0));
    bench::ReportPeakMemory(state);
}
BENCHMARK(BuildTreeAndPopulate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void SortByDescription(benchmark::State& state)
{
    TViewFixture fixture(static_cast<int>(state.range(0)));
    fixture.ShowAllFolder();
    for (auto _ : state)
        fixture.view->ListContents().vtEntriesHeaderClick(2);
    state.SetComplexityN(state.range(0));
    bench::ReportPeakMemory(state);
}
BENCHMARK(SortByDescription)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// The position column ("#") looks each row up in its collection.
void SortByPosition(benchmark::State& state)
{
    TViewFixture fixture(static_cast<int>(state.range(0)));
    fixture.ShowAllFolder();
    for (auto _ : state)
        fixture.view->ListContents().vtEntriesHeaderClick(3);
    state.SetComplexityN(state.range(0));
    bench::ReportPeakMemory(state);
}
BENCHMARK(SortByPosition)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// The details of the folder that holds every entry, selected as a row of the root's list: its counts
// are taken again at every depth each time.
void ShowDetailsOfFullFolder(benchmark::State& state)
{
    TViewFixture fixture(static_cast<int>(state.range(0)));
    TMainView& view = *fixture.view;
    view.CurFile().CurrentNodeFinger.clear();
    view.BuildTree();
    TInfo2Item* folder = view.Lists().FindEntryByFingerprint(fixture.allFolder);
    view.Lists().SelectEntryRow(folder);
    if (view.Lists().SelectedListItems() != std::vector<TInfo2Item*>{folder})
        state.SkipWithError("the folder's row is not selected");
    for (auto _ : state) {
        view.DetailsPane().ShowDetails();
        // The rows of the last rebuild go once control is back in the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (folder->SubItems().ItemsCount() != state.range(0))
        state.SkipWithError("the folder's count is not every entry");
    state.SetComplexityN(state.range(0));
    bench::ReportPeakMemory(state);
}
BENCHMARK(ShowDetailsOfFullFolder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// The icon selector opened over a database with many custom icons: the working copy, both picture lists
// and the sorted Custom tab.
void OpenIconSelector(benchmark::State& state)
{
    auto database = std::make_unique<TPassFile>();
    QImage image(32, 32, QImage::Format_ARGB32);
    TPngImage picture;
    for (int k = 0; k < state.range(0); ++k) {
        image.fill(QColor::fromRgb(static_cast<QRgb>(0xFF000000u | static_cast<unsigned>(k * 2654435761u))));
        picture.Image = image;
        TIconItem* icon = database->IconItems().Add();
        icon->Name = QStringLiteral("site%1.example").arg(k);
        icon->SetIcon(TGraphic(picture), true);
        icon->SetIcon(TGraphic(picture), false);
    }
    bench::TBenchView fixture(std::move(database));
    TMainView& view = *fixture.view;
    for (auto _ : state) {
        TfrmImageLstEditor form(view, nullptr, false);
        if (form.CustomPictureCount() != state.range(0))
            state.SkipWithError("not every icon has its picture");
    }
    state.SetComplexityN(state.range(0));
    bench::ReportPeakMemory(state);
}
BENCHMARK(OpenIconSelector)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// The list's pop-up menu, with the command states it updates first, while every row of the folder that
// holds all entries is selected.
void MainPopupWithEveryRowSelected(benchmark::State& state)
{
    TViewFixture fixture(static_cast<int>(state.range(0)));
    fixture.SelectEveryRow();
    TMainView& view = *fixture.view;
    if (view.Lists().SelectedEntryCount() != state.range(0))
        state.SkipWithError("not every row is selected");
    for (auto _ : state) {
        view.Menus().pmMainPopup();
        // The sub-menus' items of the last fill go once control is back in the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetComplexityN(state.range(0));
    bench::ReportPeakMemory(state);
}
BENCHMARK(MainPopupWithEveryRowSelected)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// A view of the realistic data set, showing its first folder.
struct TBenchViewFixture : bench::TBenchView
{
    explicit TBenchViewFixture(int entries) : TBenchView(bench::RealisticDatabase(entries)) {}
};

// The commands' states with every row of the folder that holds every entry selected.
void UpdateActionsAllSelected(benchmark::State& state)
{
    TViewFixture fixture(static_cast<int>(state.range(0)));
    fixture.SelectEveryRow();
    TMainView& view = *fixture.view;
    for (auto _ : state)
        view.ActionStates().UpdateActions();
    if (view.ViewAction("acDelete")->isEnabled() != true || view.ViewAction("acDuplicate")->isEnabled())
        state.SkipWithError("the states do not follow the selection");
    state.SetComplexityN(state.range(0));
    bench::ReportPeakMemory(state);
}
BENCHMARK(UpdateActionsAllSelected)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// One keystroke of the quick search over the whole database: the first range(1) letters of a term
// that about one title in a hundred holds, after the keystrokes before it began the search.
void FilterAsYouType(benchmark::State& state)
{
    TBenchViewFixture fixture(static_cast<int>(state.range(0)));
    const QString typed = QStringView(bench::kBenchSearchTerm).left(state.range(1)).toString();
    fixture.view->QuickSearch().SearchBox()->setText(typed);
    fixture.view->QuickSearch().PopulateSearchResults();
    for (auto _ : state) {
        fixture.view->QuickSearch().PopulateSearchResults();
        benchmark::DoNotOptimize(fixture.view->ListContents().FTotal);
    }
    state.counters["found"] = fixture.view->ListContents().FTotal;
    bench::ReportPeakMemory(state);
}
BENCHMARK(FilterAsYouType)
    ->ArgsProduct({{1000, 10000, 100000}, {1, 2, 4, 6}})
    ->ArgNames({"entries", "typed"})
    ->Unit(benchmark::kMillisecond);

// The first keystroke of a search over range(0) entries; focused: the box has had the focus, and the
// copies were taken while it waited for the keystroke.
void FirstKeystroke(benchmark::State& state, bool focused)
{
    TBenchViewFixture fixture(static_cast<int>(state.range(0)));
    TMainView& view = *fixture.view;
    view.QuickSearch().SearchBox()->setText(QStringView(bench::kBenchSearchTerm).left(1).toString());
    for (auto _ : state) {
        state.PauseTiming();
        // No folder shown: the session before ends, and no rows are left for the search to clear.
        view.Lists().ShowFolder(nullptr);
        if (focused) {
            view.QuickSearch().PrepareSearchSession();
            while (view.QuickSearch().PreparingSearch())
                QCoreApplication::processEvents();
        }
        state.ResumeTiming();
        view.QuickSearch().PopulateSearchResults();
        benchmark::DoNotOptimize(view.ListContents().FTotal);
    }
    state.counters["found"] = view.ListContents().FTotal;
    bench::ReportPeakMemory(state);
}

// Every entry's texts are read at the keystroke.
void FirstKeystrokeOfASearch(benchmark::State& state)
{
    FirstKeystroke(state, false);
}
BENCHMARK(FirstKeystrokeOfASearch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void FirstKeystrokeAfterFocus(benchmark::State& state)
{
    FirstKeystroke(state, true);
}
BENCHMARK(FirstKeystrokeAfterFocus)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A keystroke of a search after one entry's user name was changed, as an edit between two keystrokes does.
void KeystrokeAfterAnEdit(benchmark::State& state)
{
    TBenchViewFixture fixture(static_cast<int>(state.range(0)));
    TMainView& view = *fixture.view;
    view.QuickSearch().SearchBox()->setText(QStringView(bench::kBenchSearchTerm).left(1).toString());
    view.QuickSearch().PopulateSearchResults();
    TInfo2Item* edited = view.WorkingFile()->Passwords()[0];
    while (edited->IsGroup && edited->SubItems().Count() > 0)
        edited = edited->SubItems()[0];
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        edited->SetLogin(QStringLiteral("someone%1@example.org").arg(++round));
        view.MarkModified(true);
        state.ResumeTiming();
        view.QuickSearch().PopulateSearchResults();
        benchmark::DoNotOptimize(view.ListContents().FTotal);
    }
    state.counters["found"] = view.ListContents().FTotal;
    bench::ReportPeakMemory(state);
}
BENCHMARK(KeystrokeAfterAnEdit)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The global search over two open databases of range(0) realistic entries each, for a term that
// about one title in a hundred holds.
void GlobalSearchTwoDatabases(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    TBenchViewFixture first(entries);
    TBenchViewFixture second(entries);
    struct THost : IGlobalSearchHost
    {
        std::vector<ISearchDialogView*> views;
        std::vector<ISearchDialogView*> SearchViews() override { return views; }
        void SelectFrame(ISearchDialogView&) override {}
    } host;
    host.views = {first.view, second.view};
    TfrmGlobalSearch dialog(host);
    dialog.findChild<QLineEdit*>(QStringLiteral("edtSearch"))->setText(QString::fromUtf16(bench::kBenchSearchTerm));
    for (auto _ : state) {
        dialog.RunGlobalSearch();
        benchmark::DoNotOptimize(dialog.Results().rowCount());
    }
    state.counters["found"] = dialog.Results().rowCount();
    state.SetComplexityN(2 * state.range(0));
    bench::ReportPeakMemory(state);
}
BENCHMARK(GlobalSearchTwoDatabases)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// The database properties' General and Content pages: folders, entries, expired entries and attachments
// counted over the whole tree.
void PropertiesContentCounts(benchmark::State& state)
{
    const auto database = bench::RealisticDatabase(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CountDatabaseContent(database->Passwords()).Entries);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PropertiesContentCounts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// The expiry count that the auto-save tick runs at most once in two days.
void AutoSaveExpiryCount(benchmark::State& state)
{
    bench::TBenchView fixture(bench::RealisticDatabase(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.view->AutoSave().CountExpiredItems());
    state.counters["expired"] = fixture.view->AutoSave().ExpiredItems();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(AutoSaveExpiryCount)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
} // namespace sv
