/*
 * Times the writer and the reader of the inner document apart from each other, with no encryption
 * or file in the way. Both benches build the same kind of database and turn it into text through
 * one helper, the writer's inside the timed loop and the reader's once ahead of it. The reader's
 * bench then parses that text a single time and walks the finished tree in each round, so parsing
 * is outside its figure.
 */
#include "bench/support/PeakMemory.h"
#include "core/document/InnerDocument.h"
#include "core/model/PassFile.h"
#include "core/xml/XmlParser.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace sv {
namespace {

// Entries of a usual kind, a hundred to a folder, each with protected texts, fields and a URL.
std::unique_ptr<TPassFile> Database(int entries)
{
    auto database = std::make_unique<TPassFile>();
    TInfo2Item* folder = nullptr;
    for (int i = 0; i < entries; ++i) {
        // True for the first entry, so the folder is set before it is used. 250 entries give
        // folders at 0, 100 and 200, the last with 50 entries.
        if (i % 100 == 0) {
            folder = database->Passwords().Add();
            folder->IsGroup = true;
            folder->ID = QStringLiteral("Folder %1").arg(i);
        }
        TInfo2Item* entry = folder->SubItems().AddNewItem(icPassword);
        entry->InitTemplateFields(icPassword);
        // The ampersand has to be escaped in XML, so each title takes the writer through its
        // escaping.
        entry->ID = QStringLiteral("Entry %1 & co").arg(i);
        entry->SetPass(QStringLiteral("password %1").arg(i));
        entry->SetLogin(QStringLiteral("user%1@mail.test").arg(i));
        entry->SetURL(QStringLiteral("https://www.shop%1.test/login").arg(i));
        entry->Created = entry->CDate();
        entry->URLs.Add(QStringLiteral("https://alt%1.test").arg(i));
    }
    return database;
}

TUtf8Builder Written(const TPassFile& database)
{
    TUtf8Builder out(static_cast<std::size_t>(4096) * 64);
    // The writer is given no root of its own here, so the element is put around its output; it
    // becomes the root that the parser hands to the reader.
    out << "<encrypted>";
    WriteInnerDocument(database, out);
    out << "</encrypted>";
    return out;
}

void BM_WriteInnerDocument(benchmark::State& state)
{
    const auto database = Database(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        TUtf8Builder out = Written(*database);
        bytes = out.Size();
        benchmark::DoNotOptimize(out.Bytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    bench::ReportPeakMemory(state);
}
BENCHMARK(BM_WriteInnerDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The tree is parsed once; the figure is the reader's own work on it.
void BM_ReadInnerDocument(benchmark::State& state)
{
    const auto source = Database(static_cast<int>(state.range(0)));
    const TUtf8Builder out = Written(*source);
    // The tree belongs to the parser, which therefore has to outlive the loop that reads from its
    // root.
    TXmlParser parser;
    parser.LoadText(
        QString::fromUtf8(reinterpret_cast<const char*>(out.Bytes().data()), static_cast<qsizetype>(out.Size())));
    for (auto _ : state) {
        TPassFile database;
        ReadInnerDocument(database, *parser.Root());
        benchmark::DoNotOptimize(database.Passwords().Count());
    }
    bench::ReportPeakMemory(state);
}
BENCHMARK(BM_ReadInnerDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sv
