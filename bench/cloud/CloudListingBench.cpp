// The cloud drives' listing readers on one page of 2000 entries, as each provider answers it.
#include "storage/cloud/ListingReaders.h"

#include <benchmark/benchmark.h>

namespace sv {
namespace {

// The page is pasted together as text, so the bench needs no JSON writer and each byte is fixed.
// The index goes into the name, both paths and the id, and the size is 1000 plus the index: entry
// 5 is "database 5.vlte" with size 1005.
QByteArray DropboxPage(int entries)
{
    QByteArray text = R"({"entries":[)";
    for (int i = 0; i < entries; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The comma goes before an entry and not after it, so neither the first nor the last
        // leaves a stray one and a count of zero still gives a valid empty array. The QByteArray
        // around it is needed because two plain literals cannot be joined with +.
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

// Here the size is a quoted string, where the other pages write a bare number, and the page token
// comes before the files, so the reader meets it before the first item.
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

QByteArray OneDrivePage(int entries)
{
    QByteArray text =
        R"({"@odata.context":"https://graph.microsoft.com/v1.0/$metadata#users('me')/drive/items","value":[)";
    for (int i = 0; i < entries; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The raw literal keeps the backslashes, so the eTag reaches the reader as a JSON string
        // with escaped quotes inside: entry 5 decodes to "{5D3A-5},1" with the quotes as part of
        // the value.
        text += QByteArray(i > 0 ? "," : "") + R"({"createdDateTime":"2026-12-18T04:00:00Z","eTag":"\"{5D3A-)" + n +
                R"(},1\"","id":"01BYE5RZ6QN3ZWBTUFOFD3GSPGOHDJD36)" + n +
                R"(","lastModifiedDateTime":"2026-12-18T05:00:00Z","name":"database )" + n + R"(.vlte","size":)" +
                QByteArray::number(1000 + i) +
                R"(,"parentReference":{"driveType":"personal","id":"01BYE5RZ56Y2GOVW7725BZO354PWSELRRZ"},)"
                R"("file":{"mimeType":"application/octet-stream"}})";
    }
    return text +
           R"(],"@odata.nextLink":"https://graph.microsoft.com/v1.0/me/drive/items/x/children?$skiptoken=2000"})";
}

QByteArray BoxPage(int entries)
{
    // The total here and the limit at the end are fixed text. They agree with the entries only at
    // a count of 2000, so a bench with another Arg has to change them too.
    QByteArray text = R"({"total_count":2000,"entries":[)";
    for (int i = 0; i < entries; ++i)
        text += QByteArray(i > 0 ? "," : "") + R"({"type":"file","id":"12345)" + QByteArray::number(i) +
                R"(","etag":"1","name":"database )" + QByteArray::number(i) + R"(.vlte","size":)" +
                QByteArray::number(1000 + i) + R"(,"modified_at":"2026-12-18T05:00:00-08:00"})";
    return text + R"(],"offset":0,"limit":2000})";
}

// Names are percent-encoded, so entry 5 arrives as "database%205.vlte" and stands for "database
// 5.vlte". The time is a number of seconds, where the other pages write it as text.
QByteArray HiDrivePage(int entries)
{
    QByteArray text = R"({"id":"b1489258310.1","name":"users%2Fme","type":"dir","members":[)";
    // The folder itself has the id ending in .1, so the members count from .2 and no id occurs
    // twice.
    for (int i = 0; i < entries; ++i)
        text += QByteArray(i > 0 ? "," : "") + R"({"id":"b1489258310.)" + QByteArray::number(i + 2) +
                R"(","name":"database%20)" + QByteArray::number(i) + R"(.vlte","type":"file","size":)" +
                QByteArray::number(1000 + i) + R"(,"mtime":1797570000})";
    return text + "]}";
}

// The reader of one provider over its page, the item count checked.
template <typename TRead>
void ReadPages(benchmark::State& state, const QByteArray& page, TRead read)
{
    // Each round reads into a new folder; a kept one would gather the items of earlier rounds and
    // fail the count. Building and freeing the items is therefore part of the time.
    for (auto _ : state) {
        TCloudItem folder;
        folder.SetIsFolder(true);
        read(page, *folder.SubItems());
        if (folder.SubItems()->Count() != state.range(0))
            state.SkipWithError("wrong listing");
    }
    // The rate is in bytes of JSON text, so providers with long and short entries can be compared
    // by throughput as well as by time per page.
    state.SetBytesProcessed(state.iterations() * page.size());
}

void BM_ReadOneDriveListingPage(benchmark::State& state)
{
    // The page is built while the arguments are evaluated, before the timed loop starts.
    ReadPages(state, OneDrivePage(int(state.range(0))), ReadOneDriveListingPage);
}
// The Arg is read back as range(0) and serves both as the number of entries written and as the
// number the reader must deliver.
BENCHMARK(BM_ReadOneDriveListingPage)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ReadBoxListingPage(benchmark::State& state)
{
    ReadPages(state, BoxPage(int(state.range(0))), ReadBoxListingPage);
}
BENCHMARK(BM_ReadBoxListingPage)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ReadHiDriveListing(benchmark::State& state)
{
    ReadPages(state, HiDrivePage(int(state.range(0))), ReadHiDriveListing);
}
BENCHMARK(BM_ReadHiDriveListing)->Arg(2000)->Unit(benchmark::kMillisecond);

// The loop of ReadPages is written out because this reader takes a cursor as a third argument. A
// change to the count check or the byte figure has to be made here as well.
void BM_ReadDropboxListingPage(benchmark::State& state)
{
    const QByteArray page = DropboxPage(int(state.range(0)));
    for (auto _ : state) {
        TCloudItem folder;
        folder.SetIsFolder(true);
        // A new cursor each round, so no round starts with the text an earlier one left.
        QString cursor;
        ReadDropboxListingPage(page, *folder.SubItems(), cursor);
        if (folder.SubItems()->Count() != state.range(0))
            state.SkipWithError("wrong listing");
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_ReadDropboxListingPage)->Arg(2000)->Unit(benchmark::kMillisecond);

// Another written-out copy of the ReadPages loop, to be kept in step with it.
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
