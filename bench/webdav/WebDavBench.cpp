// The WebDAV listing reader on a large folder, as Apache answers it.
#include "storage/webdav/WebDavItems.h"

#include <benchmark/benchmark.h>

namespace sv {
namespace {

// Builds the reply in memory: first a response for the folder itself, marked as a collection, then
// one for each file. File 5 gets the href /dav/database%205.vlte, which decodes to "database
// 5.vlte", the length 1005 and an etag ending in 5, so no two files share a name.
QByteArray ApacheListing(int entries)
{
    QByteArray text = R"(<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:" xmlns:ns0="DAV:"><D:response xmlns:lp1="DAV:"><D:href>/dav/</D:href><D:propstat><D:prop><lp1:resourcetype><D:collection/></lp1:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>)";
    for (int i = 0; i < entries; ++i)
        text += "<D:response xmlns:lp1=\"DAV:\" xmlns:lp2=\"http://apache.org/dav/props/\"><D:href>/dav/database%20" +
                QByteArray::number(i) +
                ".vlte</D:href><D:propstat><D:prop><lp1:resourcetype/><lp1:creationdate>2026-12-18T05:00:00Z"
                "</lp1:creationdate><lp1:getcontentlength>" +
                QByteArray::number(1000 + i) +
                "</lp1:getcontentlength><lp1:getlastmodified>Fri, 18 Dec 2026 05:00:00 GMT</lp1:getlastmodified>"
                "<lp1:getetag>\"3e8-5f0a" +
                QByteArray::number(i) +
                "\"</lp1:getetag><lp2:executable>F</lp2:executable><D:getcontenttype>application/octet-stream"
                "</D:getcontenttype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    return text + "</D:multistatus>";
}

void BM_ParsePropfindReply(benchmark::State& state)
{
    // Built once before the loop, so the time covers the parsing alone.
    const QByteArray reply = ApacheListing(int(state.range(0)));
    for (auto _ : state) {
        const std::vector<TWebDavItem> items = ParsePropfindReply(reply, QStringLiteral("/dav/"));
        // The reply holds range(0) + 1 responses. The count is right only if the folder's own
        // entry, whose href equals the path passed in, is left out: 10000 items from 10001
        // responses.
        if (items.size() != std::size_t(state.range(0)))
            state.SkipWithError("wrong listing");
        benchmark::DoNotOptimize(items.data());
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_ParsePropfindReply)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sv
