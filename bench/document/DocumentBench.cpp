// Writing and reading the inner database document alone, without the file around it.
#include "bench/support/BenchEntries.h"
#include "bench/support/PeakMemory.h"

#include "core/common/MemoryStream.h"
#include "core/model/PassFile.h"

#include <benchmark/benchmark.h>

namespace sv {
namespace {

TKey256 BenchKey()
{
    TKey256 key;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(i * 7);
    return key;
}

// The peer's realistic entries in their folders.
void Fill(TPassFile& database, int entries)
{
    database.EncType = etAES_GCM;
    bench::AddBenchEntries(database, entries);
}

// The database is filled once ahead of the loop. Each round writes into an empty stream, so the
// growth of the stream is part of the time.
void BM_DocumentSave(benchmark::State& state)
{
    TPassFile database;
    Fill(database, static_cast<int>(state.range(0)));
    const TKey256 key = BenchKey();
    for (auto _ : state) {
        TMemoryStream stream;
        database.SaveToStream(stream, true, key);
        benchmark::DoNotOptimize(stream.size());
    }
    bench::ReportPeakMemory(state);
}
// Three fixed rounds, in place of the library's repeating until enough time has passed, which
// bounds the run at 100000 entries.
BENCHMARK(BM_DocumentSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DocumentLoad(benchmark::State& state)
{
    const TKey256 key = BenchKey();
    TMemoryStream stream;
    {
        // The source database lives only in this block, so it is freed before the loads start.
        TPassFile database;
        Fill(database, static_cast<int>(state.range(0)));
        database.SaveToStream(stream, true, key);
    }
    state.counters["document_MiB"] = static_cast<double>(stream.size()) / (1 << 20);
    for (auto _ : state) {
        // The save and each load leave the stream's position behind the data, so it has to go back
        // to the start.
        stream.seek(0);
        // A new database each round keeps entries from piling up; freeing it is timed too.
        TPassFile database;
        database.LoadFromStream(stream, key);
        benchmark::DoNotOptimize(database.Passwords().Count());
    }
    bench::ReportPeakMemory(state);
}
BENCHMARK(BM_DocumentLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace sv
