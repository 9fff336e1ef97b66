// Hostile database files that inflate far past what they are: how long the reader takes to refuse
// each, how much memory it takes on the way, and how many bytes it inflated before it gave up.
#include "bench/support/PeakMemory.h"

#include "core/common/Exceptions.h"
#include "core/container/Container.h"
#include "core/crypto/Compression.h"
#include "core/crypto/KeyDerivation.h"
#include "core/files/PassFileIO.h"
#include "core/model/PassFile.h"
#include "tests/support/Bombs.h"
#include "tests/support/TempDir.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>

namespace sv {
namespace {

// Opens the file with the built-in key, the key of the empty password, and counts what it cost.
void Refuse(benchmark::State& state, const QString& path, const std::function<void(const QString&)>& open)
{
    state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
    qint64 inflated = 0;
    long peakKiB = 0;
    for (auto _ : state) {
        const bench::TPeakMemoryScope memory;
        const qint64 before = InflatedBytesOnThisThread();
        bool refused = false;
        try {
            open(path);
        } catch (const EInvalidFileFormat&) {
            refused = true;
        }
        inflated = InflatedBytesOnThisThread() - before;
        peakKiB = std::max(peakKiB, memory.AddedPeakKiB());
        if (!refused)
            state.SkipWithError("not refused as an invalid file");
    }
    state.counters["inflated_MB"] = static_cast<double>(inflated) / 1e6;
    state.counters["added_peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
}

void OpenFile(const QString& path)
{
    LoadPassFileFromFile(path, GetBuiltInKey());
}

// A database file whose compressed data block is an empty database's text padded with the unit.
struct TDataBlockBomb
{
    const char* Name;
    const char* Unit;
    int Level;
    int PaddingMiB;
    TEncryptionType Cipher;
};

constexpr TDataBlockBomb kDataBlockBombs[] = {
    {"Gcm720MiBOfBlanks", " ", 9, 720, etAES_GCM},         {"Cbc720MiBOfBlanks", " ", 9, 720, etAES_CBC},
    {"Gcm2GiBOfBlanks", " ", 9, 2048, etAES_GCM},          {"Gcm2GiBOfBlanksFastest", " ", 1, 2048, etAES_GCM},
    {"Gcm720MiBOfLineBreaks", "\r\n", 9, 720, etAES_GCM},  {"Gcm720MiBOfTags", "<a/>", 9, 720, etAES_GCM},
    {"Gcm720MiBOfTagsFastest", "<a/>", 1, 720, etAES_GCM},
};

void BM_RefuseDataBlockBomb(benchmark::State& state, const TDataBlockBomb& bomb)
{
    const test::TempDir dir;
    const QString path = dir.Write(
        "bomb.vltd",
        test::DocumentWithDataBlock(test::PaddedDataBlock({QByteArray(bomb.Unit), bomb.Level}, bomb.PaddingMiB),
                                    bomb.Cipher, GetBuiltInKey()));
    Refuse(state, path, OpenFile);
}

const bool dataBlockBombsRegistered = [] {
    for (const TDataBlockBomb& bomb : kDataBlockBombs)
        benchmark::RegisterBenchmark((std::string("BM_RefuseDataBlockBomb/") + bomb.Name).c_str(),
                                     [&bomb](benchmark::State& state) { BM_RefuseDataBlockBomb(state, bomb); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

// A container whose database member is deflated: a genuine document behind 512 MiB of blanks.
void BM_RefuseDeflatedDatabaseMember(benchmark::State& state)
{
    const test::TempDir dir;
    const QString path = dir.Write("member.vlte", test::ContainerOfBlankPaddedMember(GetBuiltInKey(), 512));
    Refuse(state, path, [](const QString& file) { LoadPassFileFromContainer(file, GetBuiltInKey()); });
}
BENCHMARK(BM_RefuseDeflatedDatabaseMember)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace sv
