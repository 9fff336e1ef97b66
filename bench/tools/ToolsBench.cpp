// The password tools on a warm cache: the estimate and the dictionary search against a dictionary of
// 1,000,000 records, raw and weighted generation, passphrases from the shipped words.txt, the duplicate
// search (also from a cold cache) and the clean-up filter.
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "tools/core/CleanUpFilter.h"
#include "tools/core/Dictionary.h"
#include "tools/core/DuplicateSearch.h"
#include "tools/core/Passphrases.h"
#include "tools/core/PasswordGenerator.h"
#include "tools/core/QualityEstimate.h"
#include "tools/core/SecurityCheckRows.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace sv {
namespace {

constexpr int kRecords = 1000000;

// A dictionary of random digests and a few real words, made once per run.
TPasswordDictionary& BenchDictionary()
{
    static QTemporaryDir dir;
    static TPasswordDictionary dictionary = [] {
        std::vector<QByteArray> digests;
        digests.reserve(kRecords);
        for (const char* word : {"password", "sunshine", "dragon", "monkey"})
            digests.push_back(QCryptographicHash::hash(word, QCryptographicHash::Sha1));
        std::mt19937 random(7);
        while (digests.size() < std::size_t(kRecords)) {
            QByteArray digest(kDictionaryRecordSize, Qt::Uninitialized);
            for (char& byte : digest)
                byte = char(random());
            digests.push_back(digest);
        }
        std::sort(digests.begin(), digests.end());
        QFile file(dir.filePath(QStringLiteral("passwords.dic")));
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        for (const QByteArray& digest : digests)
            file.write(digest);
        file.close();
        TPasswordDictionary made;
        made.Open(file.fileName());
        // A warm cache: every record read once.
        QFile warm(file.fileName());
        if (warm.open(QIODevice::ReadOnly))
            (void)warm.readAll();
        return made;
    }();
    return dictionary;
}

QString Password(int length)
{
    static const QString pool = QStringLiteral("qwxzkjvbmnQWXZKJ3479$%&");
    QString password;
    for (int i = 0; i < length; ++i)
        password.append(pool.at((i * 7 + i / 3) % pool.size()));
    return password;
}

void BM_EstimatePasswordQuality(benchmark::State& state)
{
    TPasswordDictionary& dictionary = BenchDictionary();
    const QString password = Password(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(EstimateQuality(password, dictionary));
}
BENCHMARK(BM_EstimatePasswordQuality)->Arg(8)->Arg(16)->Arg(24)->Arg(100)->Unit(benchmark::kMillisecond);

// The estimate against the bench dictionary, as the security check asks it.
class TBenchPasswordTools : public IPasswordTools
{
public:
    TPasswordQuality EstimatePasswordQuality(const QString& password) override
    {
        return EstimateQuality(password, BenchDictionary());
    }
    int GetBreachCount(const QString&) override { return -1; }
};

// The security check's collecting and scoring of N entries with 16-character passwords, no lookups.
void BM_SecurityCheckScoring(benchmark::State& state)
{
    TInfo2Items top;
    for (int i = 0; i < state.range(0); ++i) {
        TInfo2Item* entry = top.AddNewItem(icPassword);
        entry->ID = QStringLiteral("Entry %1").arg(i);
        entry->SetPass(Password(16).left(12) + QString::number(1000 + i % 9000));
    }
    TBenchPasswordTools tools;
    (void)BenchDictionary(); // made once, outside the timing
    for (auto _ : state) {
        std::vector<TInfo2Item*> entries;
        CollectQualifyingEntries(top, true, entries);
        for (TInfo2Item* entry : entries)
            benchmark::DoNotOptimize(ScoreSecurityCheckRow(*entry, tools, std::nullopt));
    }
}
BENCHMARK(BM_SecurityCheckScoring)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FindDictionaryWord(benchmark::State& state)
{
    TPasswordDictionary& dictionary = BenchDictionary();
    const QString password = Password(16);
    QString word;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindDictionaryWord(password, word, dictionary));
}
BENCHMARK(BM_FindDictionaryWord)->Unit(benchmark::kMillisecond);

void BM_RawGeneratedCharacters(benchmark::State& state)
{
    TWeightedGenerator generator(
        SecureRandomSource(), [](const QString&) { return false; }, [](const QString&) { return 0; });
    TGeneratorOptions options;
    options.Length = 256;
    options.Rounds = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(generator.Generate(options));
    state.SetItemsProcessed(state.iterations() * options.Length);
}
BENCHMARK(BM_RawGeneratedCharacters);

void BM_WeightedRunWithDictionary(benchmark::State& state)
{
    TPasswordDictionary& dictionary = BenchDictionary();
    TWeightedGenerator generator(
        SecureRandomSource(),
        [&dictionary](const QString& password) {
            QString word;
            return FindDictionaryWord(password, word, dictionary);
        },
        [&dictionary](const QString& password) { return EstimateQuality(password, dictionary).Score; });
    TGeneratorOptions options;
    options.Length = 24;
    options.CheckDictionary = true;
    options.Rounds = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(generator.Generate(options));
}
BENCHMARK(BM_WeightedRunWithDictionary)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

const QString kWordFolder = QStringLiteral(SV_WORDLIST_DIR);

void BM_PassphraseFirstLoad(benchmark::State& state)
{
    TPassphraseOptions options;
    for (auto _ : state) {
        TWordListCache cache;
        benchmark::DoNotOptimize(
            GeneratePassphrase(options, SecureRandomSource(), [&cache](const QString& name) -> const QStringList& {
                return cache.Load(kWordFolder, name);
            }));
    }
}
BENCHMARK(BM_PassphraseFirstLoad)->Unit(benchmark::kMillisecond);

void BM_PassphraseCached(benchmark::State& state)
{
    TPassphraseOptions options;
    TWordListCache cache;
    auto load = [&cache](const QString& name) -> const QStringList& { return cache.Load(kWordFolder, name); };
    GeneratePassphrase(options, SecureRandomSource(), load);
    for (auto _ : state)
        benchmark::DoNotOptimize(GeneratePassphrase(options, SecureRandomSource(), load));
}
BENCHMARK(BM_PassphraseCached)->Unit(benchmark::kMicrosecond);

// A database of the given size whose user names, passwords and addresses repeat now and then.
TPassFile& EntriesDatabase(int count)
{
    static std::map<int, std::unique_ptr<TPassFile>> made;
    std::unique_ptr<TPassFile>& database = made[count];
    if (!database) {
        database = std::make_unique<TPassFile>();
        std::mt19937 random(11);
        for (int i = 0; i < count; ++i) {
            TInfo2Item* entry = database->Passwords().AddNewItem(icPassword);
            entry->ID = QString::number(i);
            entry->SetLogin(QStringLiteral("user%1").arg(random() % unsigned(count / 4 + 1)));
            entry->SetPass(QStringLiteral("pass%1").arg(random() % unsigned(count / 2 + 1)));
            entry->SetURL(QStringLiteral("https://site%1.example").arg(random() % unsigned(count / 3 + 1)));
            entry->LastAccessed = random() % 3 == 0 ? 0 : 45000 + random() % 1000;
        }
    }
    return *database;
}

// Pushes everything out of the caches: a user's search finds the database cold, whatever its size, while a
// warm run keeps 10,000 entries in the cache from one run to the next and 100,000 cannot stay there.
void EvictCaches()
{
    static std::vector<char> buffer(std::size_t(64) << 20);
    for (std::size_t i = 0; i < buffer.size(); i += 64)
        ++buffer[i];
    benchmark::ClobberMemory();
}

// The grouping of the duplicate search; arguments: entries, 0 for AND of user name and password, 1 for OR
// of all three; cold: every run from a cold cache.
void DuplicateSearchRuns(benchmark::State& state, bool cold)
{
    const TPassFile& database = EntriesDatabase(int(state.range(0)));
    const TDuplicateCriteria criteria =
        state.range(1) == 0 ? TDuplicateCriteria{.userName = true, .password = true, .useAnd = true}
                            : TDuplicateCriteria{.userName = true, .password = true, .url = true, .useAnd = false};
    const std::vector<TInfo2Item*> candidates = DuplicateCandidates(database.Passwords(), false);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            EvictCaches();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(FindDuplicates(candidates, criteria));
    }
}

void DuplicateSearchSizes(benchmark::internal::Benchmark* bench)
{
    for (int entries : {10000, 100000})
        for (int criteria : {0, 1})
            bench->Args({entries, criteria});
    bench->Unit(benchmark::kMillisecond);
}

void BM_DuplicateSearch(benchmark::State& state)
{
    DuplicateSearchRuns(state, false);
}
BENCHMARK(BM_DuplicateSearch)->Apply(DuplicateSearchSizes);

void BM_DuplicateSearchCold(benchmark::State& state)
{
    DuplicateSearchRuns(state, true);
}
BENCHMARK(BM_DuplicateSearchCold)->Apply(DuplicateSearchSizes)->Iterations(20);

// The clean-up's filter over the whole database: entries not used after a date, OR never used.
void BM_CleanUpFilter(benchmark::State& state)
{
    const TPassFile& database = EntriesDatabase(int(state.range(0)));
    const TCleanUpFilter filter{.neverUsed = true, .notUsed = true, .notUsedAfter = 45500};
    for (auto _ : state)
        benchmark::DoNotOptimize(CleanUpEntries(database.Passwords(), filter));
}
BENCHMARK(BM_CleanUpFilter)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sv
