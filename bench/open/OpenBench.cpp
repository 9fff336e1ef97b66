// Opening and saving a database file and a container, as the sign-in and the save command do, with
// the realistic entries of the peer's data set.
#include "bench/support/BenchEntries.h"
#include "bench/support/PeakMemory.h"

#include "core/common/MemoryStream.h"
#include "core/container/Container.h"
#include "core/files/CurFile.h"
#include "core/files/FileTypes.h"
#include "core/files/PassFileIO.h"
#include "core/model/Info2Item.h"
#include "databases/core/saving/SaveDatabase.h"

#include <QTemporaryDir>

#include <malloc.h>

#include <benchmark/benchmark.h>

namespace sv {
namespace {

constexpr int kEntries = 10000;
constexpr int kDocuments = 100;
constexpr qsizetype kDocumentSize = 64 * 1024;
constexpr char16_t kPassword[] = u"correct horse battery staple";

struct TFixture
{
    QTemporaryDir dir;
    std::unique_ptr<TPassFile> database = std::make_unique<TPassFile>();
    TCurFile record;

    explicit TFixture(bool container, int entries = kEntries, bool compressed = false, bool longNotes = false)
    {
        database->FingerPrint = "6F1C2E0A-1B2C-4D3E-8F90-A1B2C3D4E5F6";
        database->Compressed = compressed;
        database->KDFType = kdfArgon2id;
        database->EncType = etAES_GCM;
        if (longNotes)
            bench::AddLongNoteEntries(*database, entries);
        else
            bench::AddBenchEntries(*database, entries);
        record.LocalFileName = dir.filePath(container ? "bench.vlte" : "bench.vltd");
        record.FileType = container ? ftVLTE : ftVLTD;
        record.EncType = database->EncType;
        record.KDFType = database->KDFType;
        record.KDFSalt = database->FingerPrint;
        record.Key = record.KeyFromPassword(kPassword, std::nullopt);
        if (!container) {
            SavePassFileToFile(record.LocalFileName, record.Key, *database);
            return;
        }
        // The documents first, so that each of them does not rewrite the whole database member.
        const QByteArray body(kDocumentSize, 'd');
        for (int k = 0; k < kDocuments; ++k) {
            TInfo2Item* item = database->Passwords().AddNewItem(icDocument);
            TMemoryStream source(
                std::span(reinterpret_cast<const std::uint8_t*>(body.constData()), std::size_t(body.size())));
            record.SaveDocumentToDB(*item, source);
        }
        SavePassFileToContainer(record.LocalFileName, record.Key, *database);
    }
};

// Time per entry, so that opening and saving compare at every size.
void ReportTimePerEntry(benchmark::State& state, int entries)
{
    state.counters["time_per_entry"] =
        benchmark::Counter(static_cast<double>(entries) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// What the user waits for between entering the password and seeing the entries.
void BM_Open(benchmark::State& state, bool container)
{
    TFixture fixture(container, static_cast<int>(state.range(0)));
    const QString path = fixture.record.LocalFileName;
    for (auto _ : state) {
        TCurFile record;
        record.FileType = DetectFileType(path);
        record.GetInfoFromFile(path);
        const TKey256 key = record.KeyFromPassword(kPassword, std::nullopt);
        auto loaded = container ? LoadPassFileFromContainer(path, key) : LoadPassFileFromFile(path, key);
        benchmark::DoNotOptimize(loaded.get());
    }
    bench::ReportPeakMemory(state);
}

std::unique_ptr<TPassFile> Load(const QString& path, const TKey256& key, bool container)
{
    return container ? LoadPassFileFromContainer(path, key) : LoadPassFileFromFile(path, key);
}

// The same without the key derivation, whose cost does not grow with the entries: reading the file,
// deciphering it and building the model. The container's open beside the plain file's.
void BM_OpenWithoutKeyDerivation(benchmark::State& state, bool container, bool compressed = false,
                                 bool longNotes = false)
{
    const auto entries = static_cast<int>(state.range(0));
    TFixture fixture(container, entries, compressed, longNotes);
    const QString path = fixture.record.LocalFileName;
    const TKey256 key = fixture.record.Key;
    fixture.database.reset();
    const bench::TPeakMemoryScope memory;
    for (auto _ : state) {
        TCurFile record;
        record.FileType = DetectFileType(path);
        record.GetInfoFromFile(path);
        auto loaded = Load(path, key, container);
        benchmark::DoNotOptimize(loaded.get());
        // Closing is not part of opening, and each open starts from memory given back to the
        // system, as the first one after the program starts does.
        state.PauseTiming();
        loaded.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    ReportTimePerEntry(state, entries);
    memory.Report(state, entries);
}

// Saving what the user opened, as the save command does. Beside the time, the peak resident memory
// of the save and of the open before it, both above what was resident before the open.
void BM_Save(benchmark::State& state, bool container)
{
    const auto entries = static_cast<int>(state.range(0));
    TFixture fixture(container, entries);
    const QString path = fixture.record.LocalFileName;
    const TKey256 key = fixture.record.Key;
    fixture.database.reset();
    const bench::TPeakMemoryScope memory;
    const std::unique_ptr<TPassFile> database = Load(path, key, container);
    const auto openPeakKiB = static_cast<double>(memory.AddedPeakKiB());
    bench::TPeakMemoryScope::RestartPeak();
    for (auto _ : state) {
        if (container)
            SavePassFileToContainer(path, key, *database);
        else
            SavePassFileToFile(path, key, *database);
    }
    const auto savePeakKiB = static_cast<double>(memory.AddedPeakKiB());
    ReportTimePerEntry(state, entries);
    state.counters["open_peak_MiB"] = openPeakKiB / 1024.0;
    state.counters["save_peak_MiB"] = savePeakKiB / 1024.0;
    state.counters["save_over_open_peak"] = openPeakKiB > 0 ? savePeakKiB / openPeakKiB : 0.0;
    bench::ReportPeakMemory(state);
}

// The same through the save command's job, which writes the document from this thread while a worker
// seals and writes it: a copy of the database beside it, as a recovery copy is made.
void BM_SaveCommand(benchmark::State& state, bool container)
{
    const auto entries = static_cast<int>(state.range(0));
    TFixture fixture(container, entries);
    const QString path = fixture.record.LocalFileName;
    const TKey256 key = fixture.record.Key;
    TCurFile record = fixture.record;
    const QString copy = fixture.dir.filePath(container ? "copy.vlte" : "copy.vltd");
    fixture.database.reset();
    const bench::TPeakMemoryScope memory;
    const std::unique_ptr<TPassFile> database = Load(path, key, container);
    const auto openPeakKiB = static_cast<double>(memory.AddedPeakKiB());
    bench::TPeakMemoryScope::RestartPeak();
    for (auto _ : state)
        WriteDatabaseCopy(record, *database, copy);
    const auto savePeakKiB = static_cast<double>(memory.AddedPeakKiB());
    ReportTimePerEntry(state, entries);
    state.counters["open_peak_MiB"] = openPeakKiB / 1024.0;
    state.counters["save_peak_MiB"] = savePeakKiB / 1024.0;
    state.counters["save_over_open_peak"] = openPeakKiB > 0 ? savePeakKiB / openPeakKiB : 0.0;
}

void BM_Argon2idKeyAlone(benchmark::State& state)
{
    TCurFile record;
    record.KDFType = kdfArgon2id;
    record.KDFSalt = "6F1C2E0A-1B2C-4D3E-8F90-A1B2C3D4E5F6";
    for (auto _ : state)
        benchmark::DoNotOptimize(record.KeyFromPassword(kPassword, std::nullopt));
}

// The derivation's lanes run on threads of their own: wall time is what the user waits.
BENCHMARK(BM_Argon2idKeyAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Open, Database, false)->Arg(kEntries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenWithoutKeyDerivation, Database, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The data block inflated and its text checked as it comes.
BENCHMARK_CAPTURE(BM_OpenWithoutKeyDerivation, CompressedDatabase, false, true)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The same for notes of 20 000 characters, the text that deflate shrinks least.
BENCHMARK_CAPTURE(BM_OpenWithoutKeyDerivation, CompressedLongNotes, false, true, true)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenWithoutKeyDerivation, Container, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Save, Database, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Save, Container, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SaveCommand, Database, false)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SaveCommand, Container, true)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Open, Container, true)->Arg(kEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace sv
