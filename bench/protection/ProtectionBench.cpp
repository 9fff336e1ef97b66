// The change of a container's protection (every document re-keyed, the new file checked and renamed into
// place) and the numbered backup of a large database with many generations, without the key derivation.
#include "bench/support/BenchEntries.h"
#include "bench/support/PeakMemory.h"

#include "core/common/MemoryStream.h"
#include "core/container/Container.h"
#include "core/crypto/Compression.h"
#include "core/files/CurFile.h"
#include "core/files/PassFileIO.h"
#include "core/files/ZipArchive.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/Backups.h"
#include "databases/core/saving/ChangeProtection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace sv {
namespace {

// 200 documents of 256 KiB are 50 MiB of plain content to re-key in each round.
constexpr int kDocuments = 200;
constexpr qsizetype kDocumentSize = 256 * 1024;
constexpr int kEntries = 10000;
constexpr int kGenerations = 32;

// Makes a repeatable key without a derivation. The bytes count up from seed * 13 and wrap at 256:
// seed 1 gives 13, 14, 15 and so on, seed 20 starts at 4. As 13 is odd, two different seeds never
// give the same key.
TKey256 KeyOf(std::uint8_t seed)
{
    TKey256 key;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(seed * 13 + i);
    return key;
}

// Documents are mostly pictures and archives: bytes that do not compress.
QByteArray Noise(std::mt19937& random)
{
    QByteArray bytes(kDocumentSize, Qt::Uninitialized);
    // Every byte has to be written, as the array starts uninitialised; the cast keeps the low 8
    // bits of each draw.
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Saves a database without entries to create the container, then adds the sealed documents to that
// same file, so the time measured is mostly the work on documents.
void BM_ChangeProtectionOfAContainer(benchmark::State& state)
{
    QTemporaryDir dir;
    TPassFile database;
    database.FingerPrint = QStringLiteral("6F1C2E0A-1B2C-4D3E-8F90-A1B2C3D4E5F6");
    database.EncType = etAES_GCM;
    TCurFile record;
    record.LocalFileName = dir.filePath(QStringLiteral("bench.vlte"));
    record.DisplayFileName = record.LocalFileName;
    record.FileType = ftVLTE;
    record.EncType = etAES_GCM;
    record.KDFSalt = database.FingerPrint;
    record.Key = KeyOf(1);
    SavePassFileToContainer(record.LocalFileName, record.Key, database);
    {
        // A fixed seed gives the same documents in every run. The block ends the archive's life
        // before the change of protection works on the file.
        std::mt19937 random(7);
        TZipArchive archive = TZipArchive::OpenForWriting(record.LocalFileName);
        for (int k = 0; k < kDocuments; ++k) {
            const QByteArray plain = Noise(random);
            TMemoryStream in(std::span(reinterpret_cast<const std::uint8_t*>(plain.constData()),
                                       static_cast<std::size_t>(plain.size())));
            TMemoryStream sealed;
            // Sealed with the key and cipher of the record, since the change of protection has to
            // read the documents with them.
            CompressEncryptStream(in, sealed, record.Key, record.EncType);
            // Stored as they are, because the content was compressed before it was encrypted. The
            // name is the number in hexadecimal, padded to 32 characters: document 199 ends in c7
            // after 30 zeros.
            archive.AddStored(QStringLiteral("%1").arg(k, 32, 16, QLatin1Char('0')),
                              QByteArray(reinterpret_cast<const char*>(sealed.Bytes().data()),
                                         static_cast<qsizetype>(sealed.Bytes().size())));
        }
        archive.Commit();
    }
    const bench::TPeakMemoryScope memory;
    // The container is saved with KeyOf(1), and the seed is raised before use, so the three rounds
    // change to keys 2, 3 and 4 and none repeats the key before it.
    std::uint8_t seed = 1;
    for (auto _ : state) {
        TProtectionChange change;
        // Starts from the current record, so that only the key differs from the present
        // protection.
        change.NewFile = record;
        change.NewFile.Key = KeyOf(++seed);
        if (!CommitNewProtection(record, database, change))
            state.SkipWithError("cancelled");
    }
    memory.Report(state);
}

// Writes the database file and a full set of backups first, so that each timed call meets a folder
// in which the numbers up to kGenerations are taken.
void BM_NumberedBackupOfALargeDatabase(benchmark::State& state)
{
    QTemporaryDir dir;
    TPassFile database;
    database.FingerPrint = QStringLiteral("6F1C2E0A-1B2C-4D3E-8F90-A1B2C3D4E5F6");
    database.EncType = etAES_GCM;
    bench::AddBenchEntries(database, kEntries);
    TCurFile record;
    record.LocalFileName = dir.filePath(QStringLiteral("bench.vltd"));
    record.DisplayFileName = record.LocalFileName;
    record.FileType = ftVLTD;
    record.EncType = etAES_GCM;
    record.Key = KeyOf(1);
    SavePassFileToFile(record.LocalFileName, record.Key, database);
    const QString folder = dir.filePath(QStringLiteral("backups"));
    QDir().mkpath(folder);
    const QString first = WriteNumberedBackup(record, database, folder, kGenerations, true);
    // One real backup is copied to the numbers 2 to 32, which fills the folder without sealing the
    // database 32 times.
    for (int n = 2; n <= kGenerations; ++n)
        QFile::copy(first, NumberedBackupPath(folder, record.DisplayFileName, n));
    const bench::TPeakMemoryScope memory;
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteNumberedBackup(record, database, folder, kGenerations, true));
    memory.Report(state, kEntries);
}

// Wall time, so that waiting for the disk counts as well as computing. The rounds are few and
// fixed, as each one rewrites a large file.
BENCHMARK(BM_ChangeProtectionOfAContainer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_NumberedBackupOfALargeDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
} // namespace sv
