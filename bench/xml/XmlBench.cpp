/*
 * Times TXmlParser loading a document from a byte stream and giving its text back. Both benchmarks
 * build the same synthetic document for a given entry count before the timed loop starts, then
 * report throughput against its size in bytes, and peak memory. The Arg values set the count, so
 * one run shows how cost grows from 1000 to 50000 entries.
 */
#include "bench/support/PeakMemory.h"
#include "core/common/MemoryStream.h"
#include "core/xml/XmlParser.h"

#include <benchmark/benchmark.h>

namespace sv {
namespace {

// Shaped like a large inner database document: nested folders of entries with attributes and
// protected (Base64) values.
QByteArray DatabaseDocument(int entries)
{
    QByteArray text = "<?xml version=\"1.0\"?>\r\n<encrypted><passwords>";
    for (int i = 0; i < entries; ++i) {
        // A folder opens at every multiple of 100 and closes 99 entries later, so the markup is
        // balanced only when entries is a multiple of 100: 1000 gives ten closed folders.
        if (i % 100 == 0)
            text += "<group name=\"Folder " + QByteArray::number(i) +
                    "\" fingerprint=\"3F2504E0-4F89-11D3-9A0C-"
                    "0305E82C3301\" imageindex=\"3\" >";
        text += "<item><id>Entry " + QByteArray::number(i) +
                " &amp; co</id><password>hvbG5FYUsLVm9T1SIG994Q==</password><username>hvbG5FYUsLVm9T1SIG994Q=="
                "</username><url>https://www.shop.test/login</url><fields><field name=\"PIN\" value=\"hvbG5FYU\" "
                "visible=\"0\" /></fields><cdate>46006,5208333333</cdate></item>";
        if (i % 100 == 99)
            text += "</group>";
    }
    return text + "</passwords></encrypted>";
}

void BM_XmlLoadFromStream(benchmark::State& state)
{
    const QByteArray document = DatabaseDocument(static_cast<int>(state.range(0)));
    TMemoryStream stream({reinterpret_cast<const std::uint8_t*>(document.constData()), std::size_t(document.size())});
    for (auto _ : state) {
        // All passes share one stream, so each must rewind it first. The parser is local to the
        // pass, which puts its construction and destruction into the measured time.
        stream.seek(0);
        TXmlParser parser;
        parser.LoadFromStream(stream);
        benchmark::DoNotOptimize(parser.Root());
    }
    state.SetBytesProcessed(state.iterations() * document.size());
    bench::ReportPeakMemory(state);
}
BENCHMARK(BM_XmlLoadFromStream)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_XmlGetText(benchmark::State& state)
{
    const QByteArray document = DatabaseDocument(static_cast<int>(state.range(0)));
    TXmlParser parser;
    // Parsed once, outside the loop, so that only GetText is timed.
    parser.LoadText(QString::fromUtf8(document));
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.GetText());
    state.SetBytesProcessed(state.iterations() * document.size());
    bench::ReportPeakMemory(state);
}
BENCHMARK(BM_XmlGetText)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sv
