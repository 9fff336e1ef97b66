// The view's commands on many entries at once: a paste of copied or cut entries into a folder that holds as
// many of the same titles; drops of as many entries from the list onto such a folder's node, onto its row in
// the list and onto the recycle bin; emptying the recycle bin, restoring all of it, and regenerating
// passwords.
#include "bench/support/PeakMemory.h"
#include "bench/view/BenchView.h"

#include "view/MainView.h"
#include "view/ViewDragDrop.h"
#include "view/commands/CopyPasteCommands.h"
#include "view/commands/DuplicateCommands.h"
#include "view/commands/EntryClipboard.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewLists.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/globals/MessageBoxes.h"
#include "view/commands/OrderCommands.h"
#include "view/commands/ViewCommands.h"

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

// Two folders of as many entries with the same titles: what is pasted or dropped, and where.
struct TTwoFolders
{
    TInfo2Item* source;
    TInfo2Item* target;

    TTwoFolders(TInfo2Items& top, int entries)
        : source(AddFolder(top, QStringLiteral("Source"))), target(AddFolder(top, QStringLiteral("Target")))
    {
        AddEntries(source->SubItems(), entries);
        AddEntries(target->SubItems(), entries);
    }
};

struct TCommandsFixture : bench::TBenchView, TTwoFolders
{
    explicit TCommandsFixture(int entries)
        : TBenchView(std::make_unique<TPassFile>()), TTwoFolders(view->WorkingFile()->Passwords(), entries)
    {
    }

    void Show(TInfo2Item* folder)
    {
        view->CurFile().CurrentNodeFinger = folder->FingerPrint;
        view->BuildTree();
    }
};

// A view of an empty database but for the recycle bin's entries, and the folders they came from.
struct TRecycledFixture : bench::TBenchView
{
    std::vector<TInfo2Item*> folders;

    explicit TRecycledFixture(int entries) : TBenchView(std::make_unique<TPassFile>())
    {
        AddEntries(Database().TrashCan(), entries);
        Database().RecycleKeepNumber = 2 * entries;
    }

    TPassFile& Database() const { return *view->WorkingFile(); }
};

// The model alone, without a view.
struct TModelFixture
{
    TPassFile database;
    TTwoFolders folders;

    explicit TModelFixture(int entries) : folders(database.Passwords(), entries) {}
};

// One run of a command a round, on a fixture of state.range(0) entries made afresh and freed outside the
// timed part. prepare(fixture) sets the command up untimed and returns it; only the command is timed, and
// its peak memory reported. failure(fixture) says afterwards what it left undone, or nullptr.
template <typename TFixture, typename TPrepare, typename TFailure>
void MeasureCommand(benchmark::State& state, TPrepare prepare, TFailure failure)
{
    AnswerYes();
    const int entries = static_cast<int>(state.range(0));
    std::unique_ptr<TFixture> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.reset();
        made = std::make_unique<TFixture>(entries);
        auto command = prepare(*made);
        bench::TPeakMemoryScope memory;
        state.ResumeTiming();
        command();
        state.PauseTiming();
        if (const char* error = failure(*made))
            state.SkipWithError(error);
        memory.Report(state, entries);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// Each size once, in milliseconds, with the growth fitted.
void OnceEach(benchmark::internal::Benchmark* run)
{
    run->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();
}

// Puts the source folder's entries on the entry clipboard, copied or cut, shows the target folder and
// gives the paste there.
auto PasteSourceEntries(TCommandsFixture& fixture, std::vector<TInfo2Item*> TEntryClipboard::*list)
{
    fixture.Show(fixture.target);
    TEntryClipboard& clipboard = EntryClipboard();
    for (TInfo2Item& item : fixture.source->SubItems())
        (clipboard.*list).push_back(&item);
    TCopyPasteCommands& commands = fixture.view->Commands().CopyPaste();
    clipboard.SetSource(*fixture.view, commands);
    return [&commands] { commands.acPasteExecute(); };
}

// The target folder holds its own entries and as many more, or the command failed with that error.
auto TargetHoldsBoth(int entries, const char* error)
{
    return [entries, error](const TCommandsFixture& fixture) {
        return fixture.target->SubItems().Count() != 2 * entries ? error : nullptr;
    };
}

void PasteCopiedEntries(benchmark::State& state)
{
    MeasureCommand<TCommandsFixture>(
        state, [](TCommandsFixture& fixture) { return PasteSourceEntries(fixture, &TEntryClipboard::CopyList); },
        TargetHoldsBoth(static_cast<int>(state.range(0)), "not every entry was pasted"));
}
BENCHMARK(PasteCopiedEntries)->Arg(10000)->Arg(100000)->Apply(OnceEach);

// Drags every entry of the listed folder and drops them on a node of the folder tree.
auto DropListedEntriesOn(TCommandsFixture& fixture, TFolderTreeNode* node)
{
    fixture.view->Lists().EntriesList()->selectAll();
    TViewDragDrop& dragDrop = fixture.view->DragDrop();
    return [&dragDrop, node, data = dragDrop.vtEntriesStartDrag()] {
        if (data != nullptr)
            dragDrop.vtFoldersDragDrop(*data, node);
        dragDrop.vtEntriesEndDrag();
    };
}

void DropEntriesOnFolder(benchmark::State& state)
{
    MeasureCommand<TCommandsFixture>(
        state,
        [](TCommandsFixture& fixture) {
            fixture.Show(fixture.source);
            return DropListedEntriesOn(fixture, fixture.view->Lists().FindFolderNode(&fixture.target->SubItems()));
        },
        TargetHoldsBoth(static_cast<int>(state.range(0)), "not every entry was dropped"));
}
BENCHMARK(DropEntriesOnFolder)->Arg(10000)->Arg(100000)->Apply(OnceEach);

void PasteCutEntries(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    MeasureCommand<TCommandsFixture>(
        state, [](TCommandsFixture& fixture) { return PasteSourceEntries(fixture, &TEntryClipboard::CutList); },
        [entries](const TCommandsFixture& fixture) {
            return fixture.target->SubItems().Count() != 2 * entries || !fixture.source->SubItems().IsEmpty()
                       ? "not every entry was moved"
                       : nullptr;
        });
}
BENCHMARK(PasteCutEntries)->Arg(10000)->Arg(100000)->Apply(OnceEach);

// The target folder is a row of the listed folder, below the entries dragged onto it.
void DropEntriesOnFolderRow(benchmark::State& state)
{
    MeasureCommand<TCommandsFixture>(
        state,
        [](TCommandsFixture& fixture) {
            fixture.target->MoveTo(fixture.source->SubItems());
            fixture.Show(fixture.source);
            TEntryListModel& list = fixture.view->Lists().EntryListModel();
            const QModelIndex row = list.IndexOf(list.FindEntry(fixture.target));
            // Every entry, not the folder they are dropped on.
            fixture.view->Lists().EntriesList()->selectAll();
            fixture.view->Lists().EntriesList()->selectionModel()->select(row, QItemSelectionModel::Deselect |
                                                                                   QItemSelectionModel::Rows);
            TViewDragDrop& dragDrop = fixture.view->DragDrop();
            return [&dragDrop, row, data = dragDrop.vtEntriesStartDrag()] {
                if (data != nullptr)
                    dragDrop.vtEntriesDragDrop(*data, row);
                dragDrop.vtEntriesEndDrag();
            };
        },
        TargetHoldsBoth(static_cast<int>(state.range(0)), "not every entry was dropped"));
}
BENCHMARK(DropEntriesOnFolderRow)->Arg(10000)->Arg(100000)->Apply(OnceEach);

void DropEntriesOnRecycleBin(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    MeasureCommand<TCommandsFixture>(
        state,
        [entries](TCommandsFixture& fixture) {
            fixture.view->WorkingFile()->RecycleKeepNumber = 2 * entries;
            fixture.Show(fixture.source);
            return DropListedEntriesOn(fixture, fixture.view->Lists().FindNodeByViewMode(vmTrash));
        },
        [entries](const TCommandsFixture& fixture) {
            return fixture.view->WorkingFile()->TrashCan().Count() != entries
                       ? "not every entry went into the recycle bin"
                       : nullptr;
        });
}
BENCHMARK(DropEntriesOnRecycleBin)->Arg(10000)->Arg(100000)->Apply(OnceEach);

// The model's part of those drops alone, without the progress window and the list shown afterwards.
void MoveItemsHere(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    MeasureCommand<TModelFixture>(
        state,
        [](TModelFixture& fixture) {
            std::vector<TInfo2Item*> items;
            for (TInfo2Item& item : fixture.folders.source->SubItems())
                items.push_back(&item);
            return [&fixture, items = std::move(items)] { fixture.folders.target->SubItems().MoveItemsHere(items); };
        },
        [entries](const TModelFixture& fixture) {
            return fixture.folders.target->SubItems().Count() != 2 * entries ? "not every entry was moved" : nullptr;
        });
}
BENCHMARK(MoveItemsHere)->Arg(10000)->Arg(100000)->Apply(OnceEach);

void EmptyRecycleBin(benchmark::State& state)
{
    MeasureCommand<TRecycledFixture>(
        state,
        [](TRecycledFixture& fixture) {
            fixture.view->BuildTree();
            return [&fixture] { fixture.view->Commands().Order().acEmptyRecyleBinExecute(); };
        },
        [](const TRecycledFixture& fixture) {
            return !fixture.Database().TrashCan().IsEmpty() ? "the recycle bin is not empty" : nullptr;
        });
}
BENCHMARK(EmptyRecycleBin)->Arg(10000)->Arg(100000)->Apply(OnceEach);

void RestoreAll(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    MeasureCommand<TRecycledFixture>(
        state,
        [](TRecycledFixture& fixture) {
            // Many folders, so that finding each item's own one is work.
            TPassFile& database = fixture.Database();
            for (int k = 0; k < 100; ++k)
                fixture.folders.push_back(AddFolder(database.Passwords(), QStringLiteral("Folder %1").arg(k)));
            int k = 0;
            for (TInfo2Item& item : database.TrashCan())
                item.SourceID = fixture.folders[static_cast<std::size_t>(k++ % 100)]->FingerPrint;
            fixture.view->BuildTree();
            return [&fixture] { fixture.view->Commands().Order().acRestoreFromBinExecute(true); };
        },
        [entries](const TRecycledFixture& fixture) {
            return !fixture.Database().TrashCan().IsEmpty() ||
                           fixture.folders.back()->SubItems().Count() != entries / 100
                       ? "not every item went back into its folder"
                       : nullptr;
        });
}
BENCHMARK(RestoreAll)->Arg(10000)->Arg(100000)->Apply(OnceEach);

void RegeneratePasswords(benchmark::State& state)
{
    MeasureCommand<TCommandsFixture>(
        state,
        [](TCommandsFixture& fixture) {
            fixture.Show(fixture.source);
            fixture.view->Lists().EntriesList()->selectAll();
            return [&fixture] { fixture.view->Commands().Duplicates().acRegeneratePasswordExecute(); };
        },
        [](const TCommandsFixture& fixture) {
            return fixture.source->SubItems()[0]->HistoryItems().Count() != 1 ? "the passwords were not regenerated"
                                                                              : nullptr;
        });
}
BENCHMARK(RegeneratePasswords)->Arg(1000)->Arg(10000)->Apply(OnceEach);

} // namespace
} // namespace sv
