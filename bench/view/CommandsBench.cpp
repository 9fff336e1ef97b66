// The view's commands on many entries at once: a paste of copied or cut entries into a folder that holds as
// many of the same titles; drops of as many entries from the list onto such a folder's node, onto its row in
// the list and onto the recycle bin; emptying the recycle bin, restoring all of it, and regenerating
// passwords.
#include "bench/support/PeakMemory.h"
#include "bench/view/BenchView.h"

#include "view/MainView.h"
#include "view/ViewDragDrop.h"
#include "view/commands/EntryClipboard.h"
#include "view/lists/EntryListModel.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/globals/MessageBoxes.h"

#include <QItemSelectionModel>
#include <QMimeData>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace sv {
namespace {

// Every question answered Yes, as a user would who wants the command to run.
class TYesBoxes : public IMessageBoxes
{
public:
    void ShowMessage(TMsgDlgType, const QString&, const QString&) override {}
    bool AskWarningQuestion(const QString&, const QString&, const QString&, bool*) override { return true; }
};

void AnswerYes()
{
    static const bool installed = [] {
        SetMessageBoxes(std::make_unique<TYesBoxes>());
        return true;
    }();
    (void)installed;
}

TInfo2Item* AddFolder(TInfo2Items& items, const QString& title)
{
    TInfo2Item* folder = items.Add();
    folder->IsGroup = true;
    folder->ID = title;
    return folder;
}

void AddEntries(TInfo2Items& items, int count, TInfo2Items* into = nullptr)
{
    for (int k = 0; k < count; ++k) {
        TInfo2Item* entry = (into != nullptr ? *into : items).AddNewItem(icPassword);
        entry->ID = QStringLiteral("Entry %1").arg(k);
        entry->SetLogin(QStringLiteral("user%1@example.org").arg(k));
        entry->SetPass(QStringLiteral("Pw-%1-secret!").arg(k));
    }
}

struct TCommandsFixture : bench::TBenchView
{
    TInfo2Item* source;
    TInfo2Item* target;

    explicit TCommandsFixture(int entries) : TBenchView(std::make_unique<TPassFile>())
    {
        TInfo2Items& top = view->WorkingFile()->Passwords();
        source = AddFolder(top, QStringLiteral("Source"));
        target = AddFolder(top, QStringLiteral("Target"));
        AddEntries(source->SubItems(), entries);
        AddEntries(target->SubItems(), entries);
    }

    void Show(TInfo2Item* folder)
    {
        view->CurFile().CurrentNodeFinger = folder->FingerPrint;
        view->BuildTree();
    }
};

void PasteCopiedEntries(benchmark::State& state)
{
    AnswerYes();
    const int entries = static_cast<int>(state.range(0));
    // Built and freed outside the timed part.
    std::unique_ptr<TCommandsFixture> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.reset();
        made = std::make_unique<TCommandsFixture>(entries);
        TCommandsFixture& fixture = *made;
        fixture.Show(fixture.target);
        TEntryClipboard& clipboard = EntryClipboard();
        for (TInfo2Item& item : fixture.source->SubItems())
            clipboard.CopyList.push_back(&item);
        clipboard.SourceView = fixture.view;
        bench::TPeakMemoryScope memory;
        state.ResumeTiming();
        fixture.view->acPasteExecute();
        state.PauseTiming();
        if (fixture.target->SubItems().Count() != 2 * entries)
            state.SkipWithError("not every entry was pasted");
        memory.Report(state, entries);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PasteCopiedEntries)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

void DropEntriesOnFolder(benchmark::State& state)
{
    AnswerYes();
    const int entries = static_cast<int>(state.range(0));
    std::unique_ptr<TCommandsFixture> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.reset();
        made = std::make_unique<TCommandsFixture>(entries);
        TCommandsFixture& fixture = *made;
        fixture.Show(fixture.source);
        fixture.view->EntriesList()->selectAll();
        TViewDragDrop& dragDrop = fixture.view->DragDrop();
        const std::unique_ptr<QMimeData> data = dragDrop.vtEntriesStartDrag();
        TFolderTreeNode* node = fixture.view->FindFolderNode(&fixture.target->SubItems());
        bench::TPeakMemoryScope memory;
        state.ResumeTiming();
        if (data != nullptr)
            dragDrop.vtFoldersDragDrop(*data, node);
        dragDrop.vtEntriesEndDrag();
        state.PauseTiming();
        if (fixture.target->SubItems().Count() != 2 * entries)
            state.SkipWithError("not every entry was dropped");
        memory.Report(state, entries);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(DropEntriesOnFolder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

void PasteCutEntries(benchmark::State& state)
{
    AnswerYes();
    const int entries = static_cast<int>(state.range(0));
    std::unique_ptr<TCommandsFixture> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.reset();
        made = std::make_unique<TCommandsFixture>(entries);
        TCommandsFixture& fixture = *made;
        fixture.Show(fixture.target);
        TEntryClipboard& clipboard = EntryClipboard();
        for (TInfo2Item& item : fixture.source->SubItems())
            clipboard.CutList.push_back(&item);
        clipboard.SourceView = fixture.view;
        bench::TPeakMemoryScope memory;
        state.ResumeTiming();
        fixture.view->acPasteExecute();
        state.PauseTiming();
        if (fixture.target->SubItems().Count() != 2 * entries || !fixture.source->SubItems().IsEmpty())
            state.SkipWithError("not every entry was moved");
        memory.Report(state, entries);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PasteCutEntries)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

// The target folder is a row of the listed folder, below the entries dragged onto it.
void DropEntriesOnFolderRow(benchmark::State& state)
{
    AnswerYes();
    const int entries = static_cast<int>(state.range(0));
    std::unique_ptr<TCommandsFixture> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.reset();
        made = std::make_unique<TCommandsFixture>(entries);
        TCommandsFixture& fixture = *made;
        fixture.target->MoveTo(fixture.source->SubItems());
        fixture.Show(fixture.source);
        TEntryListModel& list = fixture.view->EntryListModel();
        const QModelIndex row = list.IndexOf(list.FindEntry(fixture.target));
        // Every entry, not the folder they are dropped on.
        fixture.view->EntriesList()->selectAll();
        fixture.view->EntriesList()->selectionModel()->select(row, QItemSelectionModel::Deselect |
                                                                       QItemSelectionModel::Rows);
        TViewDragDrop& dragDrop = fixture.view->DragDrop();
        const std::unique_ptr<QMimeData> data = dragDrop.vtEntriesStartDrag();
        bench::TPeakMemoryScope memory;
        state.ResumeTiming();
        if (data != nullptr)
            dragDrop.vtEntriesDragDrop(*data, row);
        dragDrop.vtEntriesEndDrag();
        state.PauseTiming();
        if (fixture.target->SubItems().Count() != 2 * entries)
            state.SkipWithError("not every entry was dropped");
        memory.Report(state, entries);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(DropEntriesOnFolderRow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

void DropEntriesOnRecycleBin(benchmark::State& state)
{
    AnswerYes();
    const int entries = static_cast<int>(state.range(0));
    std::unique_ptr<TCommandsFixture> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.reset();
        made = std::make_unique<TCommandsFixture>(entries);
        TCommandsFixture& fixture = *made;
        TPassFile& database = *fixture.view->WorkingFile();
        database.RecycleKeepNumber = 2 * entries;
        fixture.Show(fixture.source);
        fixture.view->EntriesList()->selectAll();
        TViewDragDrop& dragDrop = fixture.view->DragDrop();
        const std::unique_ptr<QMimeData> data = dragDrop.vtEntriesStartDrag();
        TFolderTreeNode* node = fixture.view->FindNodeByViewMode(vmTrash);
        bench::TPeakMemoryScope memory;
        state.ResumeTiming();
        if (data != nullptr)
            dragDrop.vtFoldersDragDrop(*data, node);
        dragDrop.vtEntriesEndDrag();
        state.PauseTiming();
        if (database.TrashCan().Count() != entries)
            state.SkipWithError("not every entry went into the recycle bin");
        memory.Report(state, entries);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(DropEntriesOnRecycleBin)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

// The model's part of those drops alone, without the progress window and the list shown afterwards.
void MoveItemsHere(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    std::unique_ptr<TPassFile> made;
    for (auto _ : state) {
        state.PauseTiming();
        made = std::make_unique<TPassFile>();
        TInfo2Item* source = AddFolder(made->Passwords(), QStringLiteral("Source"));
        TInfo2Item* target = AddFolder(made->Passwords(), QStringLiteral("Target"));
        AddEntries(source->SubItems(), entries);
        AddEntries(target->SubItems(), entries);
        std::vector<TInfo2Item*> items;
        for (TInfo2Item& item : source->SubItems())
            items.push_back(&item);
        bench::TPeakMemoryScope memory;
        state.ResumeTiming();
        target->SubItems().MoveItemsHere(items);
        state.PauseTiming();
        if (target->SubItems().Count() != 2 * entries)
            state.SkipWithError("not every entry was moved");
        memory.Report(state, entries);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(MoveItemsHere)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

void EmptyRecycleBin(benchmark::State& state)
{
    AnswerYes();
    const int entries = static_cast<int>(state.range(0));
    std::unique_ptr<bench::TBenchView> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.reset();
        made = std::make_unique<bench::TBenchView>(std::make_unique<TPassFile>());
        bench::TBenchView& fixture = *made;
        TPassFile& database = *fixture.view->WorkingFile();
        AddEntries(database.TrashCan(), entries);
        database.RecycleKeepNumber = 2 * entries;
        fixture.view->BuildTree();
        bench::TPeakMemoryScope memory;
        state.ResumeTiming();
        fixture.view->acEmptyRecyleBinExecute();
        state.PauseTiming();
        if (!database.TrashCan().IsEmpty())
            state.SkipWithError("the recycle bin is not empty");
        memory.Report(state, entries);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(EmptyRecycleBin)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

void RestoreAll(benchmark::State& state)
{
    AnswerYes();
    const int entries = static_cast<int>(state.range(0));
    std::unique_ptr<bench::TBenchView> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.reset();
        made = std::make_unique<bench::TBenchView>(std::make_unique<TPassFile>());
        bench::TBenchView& fixture = *made;
        TPassFile& database = *fixture.view->WorkingFile();
        // Many folders, so that finding each item's own one is work.
        std::vector<TInfo2Item*> folders;
        for (int k = 0; k < 100; ++k)
            folders.push_back(AddFolder(database.Passwords(), QStringLiteral("Folder %1").arg(k)));
        AddEntries(database.TrashCan(), entries);
        int k = 0;
        for (TInfo2Item& item : database.TrashCan())
            item.SourceID = folders[static_cast<std::size_t>(k++ % 100)]->FingerPrint;
        database.RecycleKeepNumber = 2 * entries;
        fixture.view->BuildTree();
        bench::TPeakMemoryScope memory;
        state.ResumeTiming();
        fixture.view->acRestoreFromBinExecute(true);
        state.PauseTiming();
        if (!database.TrashCan().IsEmpty() || folders.back()->SubItems().Count() != entries / 100)
            state.SkipWithError("not every item went back into its folder");
        memory.Report(state, entries);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(RestoreAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

void RegeneratePasswords(benchmark::State& state)
{
    AnswerYes();
    const int entries = static_cast<int>(state.range(0));
    // Built and freed outside the timed part.
    std::unique_ptr<TCommandsFixture> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.reset();
        made = std::make_unique<TCommandsFixture>(entries);
        TCommandsFixture& fixture = *made;
        fixture.Show(fixture.source);
        fixture.view->EntriesList()->selectAll();
        bench::TPeakMemoryScope memory;
        state.ResumeTiming();
        fixture.view->acRegeneratePasswordExecute();
        state.PauseTiming();
        if (fixture.source->SubItems()[0]->HistoryItems().Count() != 1)
            state.SkipWithError("the passwords were not regenerated");
        memory.Report(state, entries);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(RegeneratePasswords)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

} // namespace
} // namespace sv
