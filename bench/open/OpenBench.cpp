// Opening and saving a database file and a container, as the sign-in and the save command do.
#include "bench/support/PeakMemory.h"

#include "core/common/MemoryStream.h"
#include "core/container/Container.h"
#include "core/files/CurFile.h"
#include "core/files/FileTypes.h"
#include "core/files/PassFileIO.h"
#include "core/model/Info2Item.h"

#include <QTemporaryDir>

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
    TPassFile database;
    TCurFile record;

    explicit TFixture(bool container, int entries = kEntries)
    {
        database.FingerPrint = "6F1C2E0A-1B2C-4D3E-8F90-A1B2C3D4E5F6";
        database.KDFType = kdfArgon2id;
        database.EncType = etAES_GCM;
        for (int k = 0; k < entries; ++k)
            database.Passwords().AddNewItem(icPassword)->ID = QStringLiteral("Entry %1").arg(k);
        record.LocalFileName = dir.filePath(container ? "bench.vlte" : "bench.vltd");
        record.FileType = container ? ftVLTE : ftVLTD;
        record.EncType = database.EncType;
        record.KDFType = database.KDFType;
        record.KDFSalt = database.FingerPrint;
        record.Key = record.KeyFromPassword(kPassword, std::nullopt);
        if (!container) {
            SavePassFileToFile(record.LocalFileName, record.Key, database);
            return;
        }
        SavePassFileToContainer(record.LocalFileName, record.Key, database);
        const QByteArray body(kDocumentSize, 'd');
        for (int k = 0; k < kDocuments; ++k) {
            TInfo2Item* item = database.Passwords().AddNewItem(icDocument);
            TMemoryStream source(
                std::span(reinterpret_cast<const std::uint8_t*>(body.constData()), std::size_t(body.size())));
            record.SaveDocumentToDB(*item, source);
        }
    }
};

// What the user waits for between entering the password and seeing the entries.
void Open(benchmark::State& state, bool container, int entries = kEntries)
{
    TFixture fixture(container, entries);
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

void Save(benchmark::State& state, bool container)
{
    TFixture fixture(container);
    const QString path = fixture.record.LocalFileName;
    for (auto _ : state) {
        if (container)
            SavePassFileToContainer(path, fixture.record.Key, fixture.database);
        else
            SavePassFileToFile(path, fixture.record.Key, fixture.database);
    }
    bench::ReportPeakMemory(state);
}

void BM_OpenDatabase10000Entries(benchmark::State& state)
{
    Open(state, false);
}
// Ten times the entries, to show how opening grows with the database.
void BM_OpenDatabase100000Entries(benchmark::State& state)
{
    Open(state, false, 10 * kEntries);
}
void BM_SaveDatabase10000Entries(benchmark::State& state)
{
    Save(state, false);
}
void BM_OpenContainer100Documents(benchmark::State& state)
{
    Open(state, true);
}
void BM_SaveContainer100Documents(benchmark::State& state)
{
    Save(state, true);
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
BENCHMARK(BM_OpenDatabase10000Entries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenDatabase100000Entries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveDatabase10000Entries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenContainer100Documents)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveContainer100Documents)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace sv
