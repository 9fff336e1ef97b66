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

// Entries in folders of 100, each with a password, a user name, an address, a comment and a field.
void Fill(TPassFile& database, int entries)
{
    database.EncType = etAES_GCM;
    TInfo2Item* folder = nullptr;
    for (int i = 0; i < entries; ++i) {
        if (i % 100 == 0) {
            folder = database.Passwords().AddNewItem(icPassword);
            folder->IsGroup = true;
            folder->ID = QStringLiteral("Folder %1").arg(i / 100);
        }
        TInfo2Item* entry = folder->SubItems().AddNewItem(icPassword);
        entry->ID = QStringLiteral("Entry %1").arg(i);
        entry->SetPass(QStringLiteral("password %1").arg(i));
        entry->SetLogin(QStringLiteral("user%1@mail.test").arg(i));
        entry->SetURL(QStringLiteral("https://www.shop%1.test/login").arg(i));
        entry->SetComment(QStringLiteral("A comment about entry %1").arg(i));
        TPswField* field = entry->GetFields().Add();
        field->Name = QStringLiteral("PIN");
        field->SetValue(QString::number(1000 + i));
    }
}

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
BENCHMARK(BM_DocumentSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DocumentLoad(benchmark::State& state)
{
    const TKey256 key = BenchKey();
    TMemoryStream stream;
    {
        TPassFile database;
        Fill(database, static_cast<int>(state.range(0)));
        database.SaveToStream(stream, true, key);
    }
    state.counters["document_MiB"] = static_cast<double>(stream.size()) / (1 << 20);
    for (auto _ : state) {
        stream.seek(0);
        TPassFile database;
        database.LoadFromStream(stream, key);
        benchmark::DoNotOptimize(database.Passwords().Count());
    }
    bench::ReportPeakMemory(state);
}
BENCHMARK(BM_DocumentLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace sv
