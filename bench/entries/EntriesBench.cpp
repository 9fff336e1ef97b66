// The entry dialog on a large database: opening it with every tab loaded, the duplicate-login walk of
// its close query, the entry picker finding an entry three folders deep, the dialog for many selected
// entries and the change of type of many entries; the web-form editor's fill and learn rules over a large
// page. The document dialog with a 64 MiB document: loading it from a container and storing it back.
#include "bench/support/BenchEntries.h"
#include "bench/support/PeakMemory.h"
#include "bench/view/BenchApplication.h"

#include "entries/EntryEditorView.h"
#include "entries/core/WebFormRules.h"
#include "entries/dialogs/ChangeType.h"
#include "entries/dialogs/DocumentContent.h"
#include "entries/dialogs/DocumentEntry.h"
#include "entries/dialogs/EditCustomField.h"
#include "entries/dialogs/EntryDialogRoutines.h"
#include "entries/dialogs/MultipleObjects.h"
#include "entries/dialogs/NewModPasswd.h"
#include "entries/dialogs/SelectEntry.h"
#include "ui_ChangeType.h"
#include "ui_MultipleObjects.h"

#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace sv {
namespace {

// The dialogs ask their view for icon lists, and this one answers with a size but no icons, so no
// image loading enters the figures.
class TNoIcons : public IEntryIconList
{
public:
    int Size() const noexcept override { return 16; }
    int Count() const noexcept override { return 0; }
    QIcon Icon(int) const override { return {}; }
};

// A database as the dialog sees it through its view, without a view.
class TBenchEditorView : public IEntryEditorView
{
public:
    explicit TBenchEditorView(int entries) { bench::AddBenchEntries(Database, entries); }

    // The interface hands out a writable database from a const method, hence the cast. It is well
    // defined because the views in these benches are not const objects.
    TPassFile* WorkingFile() const override { return const_cast<TPassFile*>(&Database); }
    const TCurFile& CurFile() const override { return File; }
    const IEntryIconList& imlMainLarge() const override { return Icons; }
    const IEntryIconList& imlMainSmall() const override { return Icons; }
    // The view always reports an unmodified database and ignores being marked, so no round leaves
    // a state behind that the next one would see.
    bool Modified() const override { return false; }
    void MarkModified(bool) override {}
    void LoadImageLists(bool) override {}
    void UseItem(TInfo2Item*) override {}
    void EditActiveTAN(TInfo2Item*, bool) override {}
    std::vector<TInfo2Item*> ListedEntries() const override { return {}; }

    TPassFile Database;
    TCurFile File;
    TNoIcons Icons;
};

TInfo2Item* AddItem(TInfo2Items& items, TInfoClass type, const QString& title, bool folder)
{
    TInfo2Item* item = items.AddNewItem(type);
    item->ID = title;
    item->IsGroup = folder;
    return item;
}

// An entry with a value on every tab that has one, at the end of the top level.
TInfo2Item* AddFullEntry(TPassFile& database)
{
    // The entry goes behind the generated ones, so a walk of the tree in order meets it last.
    TInfo2Item* entry = AddItem(database.Passwords(), icPassword, QStringLiteral("Bench entry"), false);
    entry->SetLogin(QStringLiteral("bench@example.org"));
    entry->SetPass(QStringLiteral("Correct-Horse-Battery-9"));
    entry->SetURL(QStringLiteral("https://bench.example.org/login"));
    entry->WndTitle = QStringLiteral("Bench - Sign in");
    entry->Template = QStringLiteral("{USERNAME}{TAB}{PASSWORD}{ENTER}");
    for (int k = 0; k < 5; ++k)
        entry->URLs.Add(QStringLiteral("https://mirror%1.example.org").arg(k));
    return entry;
}

// The hook runs inside the dialog's own opening, so the real modal path is timed without a user to
// close it.
void OpenEntryDialog(benchmark::State& state)
{
    bench::EnsureBenchApplication();
    TBenchEditorView view(static_cast<int>(state.range(0)));
    TInfo2Item* entry = AddFullEntry(view.Database);
    // Closed as soon as its modal run starts: the time is the opening with every tab loaded.
    EntryDialogLoaded() = [](TfrmNewModPasswd& form) {
        // A zero timer fires only once an event loop runs, which puts the closing after the start
        // of the modal run. The form is its context object, so the shot is dropped if the form is
        // destroyed first.
        QTimer::singleShot(0, &form, [&form] { form.done(QDialog::Rejected); });
    };
    for (auto _ : state) {
        // The templates are read anew on each opening.
        view.Database.Templates.clear();
        benchmark::DoNotOptimize(entrydialog::ShowModifyEntryDialog(nullptr, view, *entry, true));
    }
    // The hook outlives the bench, so left in place it would close the dialogs of later benches as
    // well.
    EntryDialogLoaded() = nullptr;
}
BENCHMARK(OpenEntryDialog)->Arg(10000)->Unit(benchmark::kMillisecond);

void IsLoginUnique(benchmark::State& state)
{
    bench::EnsureBenchApplication();
    TBenchEditorView view(static_cast<int>(state.range(0)));
    TInfo2Item* entry = AddFullEntry(view.Database);
    TfrmNewModPasswd form(nullptr, nullptr, view);
    // The dialog edits a copy while the original stays in the tree. Both have the same login, so
    // the walk has to pass over the original, known to the form as FItem, for the answer to be
    // unique.
    TInfo2Item copy;
    copy.Assign(*entry);
    form.FItem = entry;
    form.FTempItem = &copy;
    // Unique: the whole tree is walked.
    for (auto _ : state)
        benchmark::DoNotOptimize(form.IsLoginUnique());
    if (!form.IsLoginUnique())
        state.SkipWithError("the entry's own login counted as a duplicate");
}
BENCHMARK(IsLoginUnique)->Arg(10000)->Unit(benchmark::kMillisecond);

void PickerPreselect(benchmark::State& state)
{
    bench::EnsureBenchApplication();
    TBenchEditorView view(static_cast<int>(state.range(0)));
    // Folder A holds B, B holds C and C holds the entry. The chain is added behind the generated
    // entries.
    TInfo2Item* a = AddItem(view.Database.Passwords(), icPassword, QStringLiteral("A"), true);
    TInfo2Item* b = AddItem(a->SubItems(), icPassword, QStringLiteral("B"), true);
    TInfo2Item* c = AddItem(b->SubItems(), icPassword, QStringLiteral("C"), true);
    TInfo2Item* deep = AddItem(c->SubItems(), icPassword, QStringLiteral("Deep"), false);
    for (auto _ : state) {
        // Building the form, checking the choice and freeing the form are left out of the time;
        // only Preselect counts. The form is on the heap so that it can be freed while the clock
        // stands.
        state.PauseTiming();
        auto form = std::make_unique<TfrmSelectEntry>(view);
        state.ResumeTiming();
        form->Preselect(deep);
        state.PauseTiming();
        if (form->SelectedEntry() != deep)
            state.SkipWithError("the entry was not preselected");
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(PickerPreselect)->Arg(10000)->Unit(benchmark::kMillisecond);

// Five fields on every entry, each name used by a tenth of the entries.
void AddFiveFields(TInfo2Items& items, int& counter)
{
    // The counter is shared by the whole recursion, so numbering runs on across folders. With five
    // fields per entry the names start over after 200 entries: the first has Field 0 to 4, and so
    // has the 201st.
    for (const TInfo2Item& item : items) {
        if (item.IsGroup) {
            AddFiveFields(item.SubItems(), counter);
            continue;
        }
        for (int k = 0; k < 5; ++k) {
            TPswField* field = item.OwnFields().Add();
            field->Name = QStringLiteral("Field %1").arg((counter++) % 1000);
            field->SetValue(QStringLiteral("value"));
        }
    }
}

void OpenFieldEditor(benchmark::State& state)
{
    bench::EnsureBenchApplication();
    TBenchEditorView view(static_cast<int>(state.range(0)));
    int counter = 0;
    AddFiveFields(view.Database.Passwords(), counter);
    // The edited field is in a list of its own, outside the database, so the suggestions come from
    // the entries alone.
    TPswFields fields;
    TPswField* field = fields.Add();
    field->Name = QStringLiteral("PIN");
    // Building the form collects the suggestions from every entry.
    for (auto _ : state) {
        TfrmEditCustomField form(nullptr, &view.Database);
        form.LoadField(*field);
        benchmark::DoNotOptimize(&form);
    }
}
BENCHMARK(OpenFieldEditor)->Arg(10000)->Unit(benchmark::kMillisecond);

// A page of forms of twenty inputs each (a password box among them), and the rows of an entry with a user
// name, a password and eight fields, none learned yet.
TWebPage BenchPage(int forms)
{
    TWebPage page;
    for (int f = 0; f < forms; ++f) {
        TWebPageForm& form = page.Forms.emplace_back();
        for (int i = 0; i < 20; ++i) {
            TWebPageInput& input = form.Inputs.emplace_back();
            // Of the twenty inputs number 7 is the password, 4, 9, 14 and 19 are checkboxes and
            // the other fifteen are text. With 200 forms the page has 4000 inputs.
            input.Type = i == 7       ? QStringLiteral("password")
                         : i % 5 == 4 ? QStringLiteral("checkbox")
                                      : QStringLiteral("text");
            // The form's number is part of the name, so names are unique over the page, and none
            // equals a name in BenchRows exactly.
            input.Name = QStringLiteral("f%1_input%2").arg(f).arg(i);
            input.Value.Assign(QStringLiteral("value %1").arg(i));
        }
    }
    return page;
}

std::vector<TWebFormRow> BenchRows()
{
    std::vector<TWebFormRow> rows(10);
    rows[0].Kind = fkUser;
    rows[0].Name = QStringLiteral("USER");
    rows[0].Value.Assign(QStringLiteral("alice"));
    rows[1].Kind = fkPass;
    rows[1].Name = QStringLiteral("PASS");
    rows[1].Value.Assign(QStringLiteral("s3cret"));
    // Rows 2 to 9 are the eight plain fields; their Kind is left as the row type sets it.
    for (std::size_t i = 2; i < rows.size(); ++i) {
        rows[i].Name = QStringLiteral("input%1").arg(i);
        rows[i].Value.Assign(QStringLiteral("field %1").arg(i));
    }
    return rows;
}

void WebFormFillAndLearn(benchmark::State& state)
{
    const TWebPage page = BenchPage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // New rows each round, since both rules work on the same rows one after the other and a
        // round must not begin with what an earlier one filled or learned.
        std::vector<TWebFormRow> rows = BenchRows();
        benchmark::DoNotOptimize(FillWebForm(page, QString(), rows));
        benchmark::DoNotOptimize(LearnWebForm(page, QStringLiteral("alice"), QStringLiteral("s3cret"), rows));
    }
}
BENCHMARK(WebFormFillAndLearn)->Arg(200)->Unit(benchmark::kMillisecond);

// The first count entries of the tree, folders left out.
void CollectEntries(const TInfo2Items& items, std::size_t count, std::vector<TInfo2Item*>& entries)
{
    for (TInfo2Item& item : items) {
        // The list is shared by the recursion, so the limit holds for the whole tree: once a
        // subfolder fills it, the callers stop at their next item. A smaller tree gives fewer
        // entries than asked.
        if (entries.size() >= count)
            return;
        if (item.IsGroup)
            CollectEntries(item.SubItems(), count, entries);
        else
            entries.push_back(&item);
    }
}

// The result points into the database and owns nothing, so the database has to outlive it.
std::vector<TInfo2Item*> BenchEntries(const TPassFile& database, std::int64_t count)
{
    std::vector<TInfo2Item*> entries;
    CollectEntries(database.Passwords(), std::size_t(count), entries);
    return entries;
}

void OpenSeveralEntriesDialog(benchmark::State& state)
{
    bench::EnsureBenchApplication();
    // A thousand entries more than are selected, so the selection is part of the database and not
    // the whole of it.
    TBenchEditorView view(static_cast<int>(state.range(0)) + 1000);
    const std::vector<TInfo2Item*> items = BenchEntries(view.Database, state.range(0));
    for (auto _ : state) {
        TfrmMultipleObjects form(nullptr, view);
        form.ShowItems(items);
        benchmark::DoNotOptimize(&form);
    }
    // The two sizes give the library points to fit a growth curve to, so a step that turns
    // quadratic shows in the complexity line and not just as a longer time.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(OpenSeveralEntriesDialog)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

void ApplySeveralEntriesDialog(benchmark::State& state)
{
    bench::EnsureBenchApplication();
    TBenchEditorView view(static_cast<int>(state.range(0)) + 1000);
    const std::vector<TInfo2Item*> items = BenchEntries(view.Database, state.range(0));
    // The dialog is built and filled once, ahead of the loop: only setting the two texts and
    // applying them is timed.
    TfrmMultipleObjects form(nullptr, view);
    form.ShowItems(items);
    form.InsertExpireClick(91);
    int round = 0;
    for (auto _ : state) {
        // The round's number makes both texts differ from those of the round before, so each apply
        // has real changes to write.
        form.Form().edtTags->setText(QStringLiteral("tag %1").arg(++round));
        form.Form().edtURL->setText(QStringLiteral("https://%1.example.org").arg(round));
        form.ApplyChanges(items);
    }
    // The last selected entry has to carry the last round's tag, which shows that the changes
    // reached the end of the selection.
    if (items.back()->Tags != QStringLiteral("tag %1").arg(round))
        state.SkipWithError("the tags were not written");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ApplySeveralEntriesDialog)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

void ConvertToCreditCards(benchmark::State& state)
{
    bench::EnsureBenchApplication();
    // No generated entries: the database holds just the entries to be converted, each with all the
    // texts of AddFullEntry.
    TBenchEditorView view(0);
    std::vector<TInfo2Item*> entries;
    for (std::int64_t k = 0; k < state.range(0); ++k) {
        TInfo2Item* entry = AddFullEntry(view.Database);
        entry->AddToHistory(entry->HistoryItems());
        entries.push_back(entry);
    }
    // The form needs an item of its own, which comes from a list outside the tree so that it is
    // not among the converted entries.
    TInfo2Items detached(nullptr, &view.Database);
    TfrmChangeType form(nullptr, view, *detached.Add());
    form.ShowItems(entries);
    // The type's value is used as the row number, so the rows of the box have to keep the order of
    // TInfoClass; the check after the loop would notice a shift.
    form.Form().cbNewType->setCurrentIndex(icCreditCard);
    for (auto _ : state) {
        state.PauseTiming();
        // Each round has to start from password entries again. Without the reset the second round
        // would find credit cards already, and own fields left by a conversion could pile up. The
        // reset is not timed.
        for (TInfo2Item* entry : entries) {
            entry->OwnFields().Clear();
            entry->SetInfoClass(icPassword);
        }
        state.ResumeTiming();
        form.ConvertEntries(entries);
    }
    if (entries.back()->InfoClass() != icCreditCard)
        state.SkipWithError("the entries were not converted");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ConvertToCreditCards)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();


// A container in a temporary folder holding one document entry of 64 MiB of varied bytes, which the
// compression cannot shrink much.
struct TDocumentBench
{
    // The folder is declared before the view, so it is made first and removed last, after the
    // objects that refer to the container in it.
    TDocumentBench() : View(0)
    {
        View.File.FileType = ftVLTE;
        View.File.EncType = etAES_GCM;
        View.File.LocalFileName = Folder.filePath(QStringLiteral("bench.vlte"));
        for (std::size_t i = 0; i < 32; ++i)
            View.File.Key[i] = std::uint8_t(i + 1);
        Entry = AddItem(View.Database.Passwords(), icDocument, QStringLiteral("big.bin"), false);
        Entry->GetFields()[0]->SetValue(QString::number(kMaxDocumentSize));
        SecureBytes bytes(static_cast<std::size_t>(kMaxDocumentSize));
        // An xorshift generator with a fixed seed: the same bytes on each run, and cheap to make.
        // The seed must not be zero, as zero would give zeros for ever.
        std::uint32_t x = 2463534242U;
        for (std::uint8_t& b : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = std::uint8_t(x);
        }
        const std::atomic<bool> never{false};
        TDocumentDevice device(bytes, never, QIODevice::ReadOnly);
        View.File.SaveDocumentToDB(*Entry, device);
    }

    QTemporaryDir Folder;
    TBenchEditorView View;
    TInfo2Item* Entry = nullptr;
};

void LoadDocument64MiB(benchmark::State& state)
{
    bench::EnsureBenchApplication();
    TDocumentBench fixture;
    // Building the fixture handles the whole document in memory, so the peak is restarted after it
    // and before the scope begins; otherwise that older peak could hide what loading adds.
    bench::TPeakMemoryScope::RestartPeak();
    const bench::TPeakMemoryScope memory;
    for (auto _ : state) {
        // The form belongs to the round, so one round's document is released before the next is
        // loaded.
        TfrmDocumentEntry form(nullptr, fixture.View);
        form.LoadDocumentContent(*fixture.Entry);
        // The stream is tested for null first, then for its full size, so a load that fails or
        // stops early is reported instead of showing up as a fast one.
        if (!form.FDataStream || qint64(form.FDataStream->size()) != kMaxDocumentSize)
            state.SkipWithError("the document was not loaded whole");
    }
    memory.Report(state);
}
BENCHMARK(LoadDocument64MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

void StoreDocument64MiB(benchmark::State& state)
{
    bench::EnsureBenchApplication();
    TDocumentBench fixture;
    TfrmDocumentEntry form(nullptr, fixture.View);
    // Saving writes the content the form holds, so the document is loaded once here, outside both
    // the time and the peak. Each round then stores the same content over the same entry.
    form.LoadDocumentContent(*fixture.Entry);
    bench::TPeakMemoryScope::RestartPeak();
    const bench::TPeakMemoryScope memory;
    for (auto _ : state)
        form.SaveDocumentContent(*fixture.Entry);
    memory.Report(state);
}
// Three fixed rounds, as each one handles a full 64 MiB document and rewrites it in the container.
BENCHMARK(StoreDocument64MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace sv
