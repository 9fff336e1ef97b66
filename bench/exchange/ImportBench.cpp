// The general CSV import: a file through the column mapping, the preparation and insertion of what it read
// into a database that already holds as many entries, and the hostile files the bounds are for, each with
// its time and the memory it takes.
#include "bench/support/PeakMemory.h"

#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "exchange/core/readers/CsvImport.h"
#include "exchange/core/wizard/ImportPreparation.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace sv {
namespace {

// The numbers are column positions counted from 0 and have to match the order of the values that
// CsvOfLines writes.
const std::vector<TCsvColumn> kColumns = {
    {0, QStringLiteral("Title"), ifDescription}, {1, QStringLiteral("Username"), ifLogin},
    {2, QStringLiteral("Password"), ifPassword}, {3, QStringLiteral("URL"), ifURL},
    {4, QStringLiteral("Notes"), ifComments},
};

// Each record makes the splitter work: a separator and a doubled quote inside the quoted password,
// and a line break inside the quoted note. Record 7 has the password p;"w7 and takes two physical
// lines, so the count is of records, not of line breaks.
QByteArray CsvOfLines(int lines)
{
    QByteArray csv = "Title;Username;Password;URL;Notes\r\n";
    for (int i = 0; i < lines; ++i)
        csv += "\"Entry " + QByteArray::number(i) + "\";user" + QByteArray::number(i) + ";\"p;\"\"w" +
               QByteArray::number(i) + "\";https://site" + QByteArray::number(i) +
               ".example;\"a note\nof two lines\"\r\n";
    return csv;
}

// Separator and quote are those CsvOfLines writes. With firstLineNames false the first line is
// data like the others.
TCsvImportOptions Options(bool firstLineNames = true)
{
    TCsvImportOptions options;
    options.Settings = CsvSplitSettings(u";", u"\"");
    options.FirstLineNames = firstLineNames;
    return options;
}

void BM_CsvThroughTheMapping(benchmark::State& state)
{
    const QByteArray csv = CsvOfLines(int(state.range(0)));
    long peakKiB = 0;
    for (auto _ : state) {
        // The CSV bytes exist before the scope begins, so the added peak is about what the import
        // itself needs.
        bench::TPeakMemoryScope::RestartPeak();
        const bench::TPeakMemoryScope memory;
        TInfo2Items items;
        if (ImportCsv(csv, kColumns, Options(), items) != ImportedText())
            state.SkipWithError("the import failed");
        peakKiB = std::max(peakKiB, memory.AddedPeakKiB());
        benchmark::DoNotOptimize(items.Count());
    }
    state.counters["file_MB"] = double(csv.size()) / 1e6;
    state.counters["added_peak_MiB"] = double(peakKiB) / 1024.0;
    state.counters["KiB_per_line"] = double(peakKiB) / double(state.range(0));
}
BENCHMARK(BM_CsvThroughTheMapping)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Only the preparation, with the fingerprints of the present entries, and the insertion are timed.
// The database is built anew in each round, as the merge changes it.
void BM_PrepareAndInsert(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QByteArray csv = CsvOfLines(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<TPassFile>();
        // Titles differ from the "Entry" titles of the file, and the check below expects
        // everything to go in: 10000 present and 10000 read make 20000.
        for (int i = 0; i < count; ++i)
            database->Passwords().Add()->ID = QStringLiteral("Present %1").arg(i);
        TInfo2Items read;
        ImportCsv(csv, kColumns, Options(), read);
        state.ResumeTiming();
        PrepareImportedItems(read, KnownFingerprints(*database), false);
        MergeImportedItems(read, database->Passwords());
        if (database->Passwords().Count() != 2 * count)
            state.SkipWithError("not everything was inserted");
        // The database is freed here while the clock stands still; left to the end of the round,
        // its destruction would be timed.
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
}
// The number of rounds is fixed because the untimed building and reading cost real time that the
// library does not count when it chooses a number itself.
BENCHMARK(BM_PrepareAndInsert)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// 200 MiB files: one line with a quote that never closes, and lines of 60 000 values each.
QByteArray UnclosedQuote()
{
    // 209 715 200 bytes with the only quote at the start, so the quoted value runs to the end of
    // the file.
    QByteArray bytes(200 * 1024 * 1024, 'a');
    bytes[0] = '"';
    return bytes;
}

QByteArray ManyValueLines()
{
    // 30000 values "a" and 30000 empty ones: 59 999 separators and the line end make 90 000 bytes.
    // The division rounds down, so the file holds 2330 whole lines, just under 200 MiB.
    const QByteArray line = QByteArray("a;").repeated(30000) + QByteArray(";").repeated(29999) + "\n";
    return line.repeated(200 * 1024 * 1024 / line.size());
}

// The file is made before the loop and is not timed. The outcome is not judged here: the first 50
// characters of the import's answer become the label, so a refusal shows in the results beside its
// time and memory.
void BM_HostileFile(benchmark::State& state, QByteArray (*make)())
{
    const QByteArray bytes = make();
    long peakKiB = 0;
    for (auto _ : state) {
        bench::TPeakMemoryScope::RestartPeak();
        const bench::TPeakMemoryScope memory;
        TInfo2Items items;
        // Every line is read: none is taken for the header.
        const QString result = ImportCsv(bytes, kColumns, Options(false), items);
        state.SetLabel(result.left(50).toStdString());
        peakKiB = std::max(peakKiB, memory.AddedPeakKiB());
    }
    state.counters["file_MiB"] = double(bytes.size()) / (1024.0 * 1024.0);
    state.counters["added_peak_MiB"] = double(peakKiB) / 1024.0;
    // Added memory as a multiple of the file size: 204 800 KiB for a file of 209 715 200 bytes
    // gives 1.0.
    state.counters["peak_per_file"] = double(peakKiB) * 1024.0 / double(bytes.size());
}
BENCHMARK_CAPTURE(BM_HostileFile, UnclosedQuote200MiB, UnclosedQuote)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_HostileFile, Lines60000Values200MiB, ManyValueLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace sv
