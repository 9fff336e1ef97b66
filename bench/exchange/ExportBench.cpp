// The five export formats over the peer's data set, each with its time and the memory it adds: the bytes
// of the CSV, text, HTML and XML files as the writers make them, and the container with its sealed document.
#include "bench/support/BenchEntries.h"
#include "bench/support/PeakMemory.h"

#include "core/files/CurFile.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "exchange/core/writers/ContainerExport.h"
#include "exchange/core/writers/CsvExport.h"
#include "exchange/core/writers/ExportFilter.h"
#include "exchange/core/writers/HtmlExport.h"
#include "exchange/core/writers/TextExport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace sv {
namespace {

// Casts each code from 1 to kCsvExportFieldCount to a field, so the codes have to run without a
// gap from 1. The headings follow the code: code 3 becomes "Field 3".
TCsvExportSettings EveryCsvField()
{
    TCsvExportSettings settings;
    for (int code = 1; code <= kCsvExportFieldCount; ++code)
        settings.Columns.push_back({TCsvExportField(code), QStringLiteral("Field %1").arg(code)});
    settings.IncludePaths = true;
    return settings;
}

// Fills the database once, before the timed loop, so that each round exports the same entries.
// exportOnce returns the size of its output in bytes; the last round's size is reported, but the
// largest memory peak of all rounds.
void RunExport(benchmark::State& state, const std::function<qsizetype(TPassFile&)>& exportOnce)
{
    TPassFile database;
    bench::AddBenchEntries(database, int(state.range(0)));
    long peakKiB = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        // Restarted in each round, so that the high mark of an earlier export is not counted for
        // this one.
        bench::TPeakMemoryScope::RestartPeak();
        const bench::TPeakMemoryScope memory;
        bytes = exportOnce(database);
        peakKiB = std::max(peakKiB, memory.AddedPeakKiB());
    }
    // The file is in decimal megabytes and the memory in binary ones: 2 500 000 bytes give 2.5,
    // 2048 KiB give 2.0.
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.counters["added_peak_MiB"] = double(peakKiB) / 1024.0;
    state.counters["KiB_per_entry"] = double(peakKiB) / double(state.range(0));
}

void BM_ExportCsv(benchmark::State& state)
{
    const TCsvExportSettings settings = EveryCsvField();
    RunExport(state, [&](TPassFile& db) { return ExportToCsv(db.Passwords(), true, settings).size(); });
}

void BM_ExportText(benchmark::State& state)
{
    RunExport(state, [](TPassFile& db) { return ExportToText(db.Passwords(), true, {}, {}).size(); });
}

void BM_ExportHtml(benchmark::State& state)
{
    RunExport(state, [](TPassFile& db) { return ExportToHtml(db.Passwords(), true, {}).size(); });
}

void BM_ExportXml(benchmark::State& state)
{
    RunExport(state, [](TPassFile& db) { return ExportToXml(db.Passwords(), TExportFilter(true)).size(); });
}

// Times the snapshot together with the writing, as both run inside the lambda. Every round writes
// to the same path, so from the second round on a file is already there. The size is read back
// from the disk, and the folder goes with its QTemporaryDir at the end.
void BM_ExportContainer(benchmark::State& state)
{
    const QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("export.vlte"));
    TCurFile file;
    file.FileType = ftVLTD;
    RunExport(state, [&](TPassFile& db) {
        WriteContainerExport(target, TakeContainerSnapshot(db, file, TExportFilter(true)));
        return qsizetype(QFileInfo(target).size());
    });
}

BENCHMARK(BM_ExportCsv)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportHtml)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXml)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportContainer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sv
