// The cloud drives' listing readers on one page of 2000 entries, as each provider answers it.
#include "storage/cloud/ListingReaders.h"

#include <benchmark/benchmark.h>

namespace sv {
namespace {

QByteArray DropboxPage(int entries)
{
    QByteArray text = R"({"entries":[)";
    for (int i = 0; i < entries; ++i) {
        const QByteArray n = QByteArray::number(i);
        text +=
            QByteArray(i > 0 ? "," : "") + R"({".tag":"file","name":"database )" + n +
            R"(.vlte","path_lower":"/database )" + n + R"(.vlte","path_display":"/Database )" + n +
            R"(.vlte","id":"id:a4ayc_80_OEAAAAAAAA)" + n +
            R"(","client_modified":"2026-12-18T05:00:00Z","server_modified":"2026-12-18T05:00:01Z",)"
            R"("rev":"a1c10ce0dd78","size":)" +
            QByteArray::number(1000 + i) +
            R"(,"is_downloadable":true,"content_hash":"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"})";
    }
    return text + R"(],"cursor":"ZtkX9_EHj3x7PMkVuFIhwKYXEpwpLwyxp9vMKomUhllil9q7eWiAu","has_more":false})";
}

QByteArray GooglePage(int entries)
{
    QByteArray text = R"({"nextPageToken":"~!!~AI9FV7Tc4k5BiAr1Ck","files":[)";
    for (int i = 0; i < entries; ++i)
        text += QByteArray(i > 0 ? "," : "") + R"({"id":"1Bxi-MVs0XRA5nFMdKvBdBZjgmUUqptlbs74OgvE2up)" +
                QByteArray::number(i) + R"(","name":"database )" + QByteArray::number(i) +
                R"(.vlte","mimeType":"application/octet-stream","size":")" + QByteArray::number(1000 + i) +
                R"(","modifiedTime":"2026-12-18T05:00:00.000Z"})";
    return text + "]}";
}

void BM_ReadDropboxListingPage(benchmark::State& state)
{
    const QByteArray page = DropboxPage(int(state.range(0)));
    for (auto _ : state) {
        TCloudItem folder;
        folder.SetIsFolder(true);
        QString cursor;
        ReadDropboxListingPage(page, *folder.SubItems(), cursor);
        if (folder.SubItems()->Count() != state.range(0))
            state.SkipWithError("wrong listing");
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_ReadDropboxListingPage)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ReadGoogleListingPage(benchmark::State& state)
{
    const QByteArray page = GooglePage(int(state.range(0)));
    for (auto _ : state) {
        TCloudItem folder;
        folder.SetIsFolder(true);
        ReadGoogleListingPage(page, *folder.SubItems());
        if (folder.SubItems()->Count() != state.range(0))
            state.SkipWithError("wrong listing");
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_ReadGoogleListingPage)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sv
