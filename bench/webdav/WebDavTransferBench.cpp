// 64 MiB down and up over https to Apache: our client next to a plain libcurl transfer with the same
// options, in the same run, with the peak memory of each.
#include "bench/support/PeakMemory.h"
#include "storage/webdav/WebDavStorage.h"
#include "tests/storage/webdav/DavPeers.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/support/TestPki.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdlib>
#include <memory>

namespace sv {
namespace {

// 67108864 bytes. The source file, the size announced to libcurl and the reported throughput all
// rest on it.
constexpr qint64 kSize = 64 * 1024 * 1024;

struct TBenchPeer
{
    TBenchPeer()
    {
        test::EnsureCoreApplication();
        // Lets other accounts list and enter the directory, so that a server process running under
        // another user can reach the certificate and key.
        QFile::setPermissions(Certs.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther);
        Pki = std::make_unique<test::TTestPki>(Certs.Path());
        // Configure hands our client no CA file, so the test CA is named through the variable that
        // OpenSSL reads for its default store. It has to be set before the first connection; the
        // plain transfer names the same file with CURLOPT_CAINFO.
        setenv("SSL_CERT_FILE", Pki->CaFile().toLocal8Bit().constData(), 1);
        Apache = std::make_unique<test::TDavPeer>(QStringLiteral(SV_PEERS_DIR "/start-apache-dav.sh"),
                                                  Pki->CertFile(QStringLiteral("leaf")),
                                                  Pki->KeyFile(QStringLiteral("leaf")));
        QFile file(Files.File(QStringLiteral("source")));
        file.open(QIODevice::WriteOnly);
        const QByteArray block(1024 * 1024, 'v');
        // Writes 64 blocks of 1 MiB. kSize has to stay a multiple of the block, or the file would
        // grow longer than the size PlainTransfer announces.
        for (qint64 written = 0; written < kSize; written += block.size())
            file.write(block);
        Source = file.fileName();
        Target = Files.File(QStringLiteral("target"));
    }

    // The account and the server root have to match those in PlainTransfer, or the two clients
    // would not be doing the same work.
    void Configure(TWebDAVStorage& storage) const
    {
        storage.Host = Apache->Root(true);
        storage.UserName = QStringLiteral("ptuser");
        storage.Password = QStringLiteral("pt-Pass-123");
        storage.DeviceUuid = QStringLiteral("0badcafe");
    }

    // Members are destroyed in reverse order, so Apache and Pki go before the directories whose
    // paths they were given.
    test::TempDir Certs;
    test::TempDir Files;
    std::unique_ptr<test::TTestPki> Pki;
    std::unique_ptr<test::TDavPeer> Apache;
    QString Source;
    QString Target;
};

// One server and one source file serve all four benchmarks. They are made at the first call, so
// each benchmark makes that call before its memory scope and its timed loop begin.
TBenchPeer& Peer()
{
    static TBenchPeer peer;
    return peer;
}

// libcurl takes any count other than the one it passed as a failure and ends the transfer, so a
// short write returns 0.
size_t WriteToFile(char* data, size_t size, size_t count, void* file)
{
    return static_cast<QFile*>(file)->write(data, qint64(size * count)) == qint64(size * count) ? size * count : 0;
}

// Takes the body of the server's answer to an upload, which libcurl would otherwise print to
// standard output.
size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// May return less than the buffer holds; 0 at the end of the file tells libcurl that the body is
// complete.
size_t ReadFromFile(char* buffer, size_t size, size_t count, void* file)
{
    return size_t(static_cast<QFile*>(file)->read(buffer, qint64(size * count)));
}

// The same options as the client's: HTTP/1.1, TLS 1.2 or newer, verified, Basic with the first request.
void PlainTransfer(bool upload)
{
    TBenchPeer& peer = Peer();
    // The handle lives for one call and takes its connection with it, so each round includes a new
    // TCP connection and TLS handshake.
    CURL* curl = curl_easy_init();
    const QByteArray url = (peer.Apache->Root(true) + QStringLiteral("/plain.bin")).toUtf8();
    const QByteArray ca = peer.Pki->CaFile().toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // curl_easy_setopt is variadic and reads these options as long, hence the casts.
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, "ptuser");
    curl_easy_setopt(curl, CURLOPT_PASSWORD, "pt-Pass-123");
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
    QFile file(upload ? peer.Source : peer.Target);
    file.open(upload ? QIODevice::ReadOnly : QIODevice::WriteOnly | QIODevice::Truncate);
    if (upload) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        // With the size known, libcurl sends a Content-Length instead of a chunked body. The
        // _LARGE option reads a curl_off_t.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(kSize));
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadFromFile);
        curl_easy_setopt(curl, CURLOPT_READDATA, &file);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    } else {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &file);
    }
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
}

void BM_UploadOurs(benchmark::State& state)
{
    TWebDAVStorage client;
    Peer().Configure(client);
    client.Connect();
    // Begun after Connect, so that the peak belongs to the uploads and not to the setup.
    bench::TPeakMemoryScope memory;
    for (auto _ : state)
        client.Upload(Peer().Source, QStringLiteral("ours.bin"));
    memory.Report(state);
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_UploadPlainCurl(benchmark::State& state)
{
    // Called only to have the server and the source file ready before anything is measured.
    Peer();
    bench::TPeakMemoryScope memory;
    for (auto _ : state)
        PlainTransfer(true);
    memory.Report(state);
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_DownloadOurs(benchmark::State& state)
{
    TWebDAVStorage client;
    Peer().Configure(client);
    client.Connect();
    // Puts the file to be fetched on the server, so this benchmark also works when it is run
    // alone.
    client.Upload(Peer().Source, QStringLiteral("ours.bin"));
    bench::TPeakMemoryScope memory;
    for (auto _ : state)
        client.Download(QStringLiteral("ours.bin"), Peer().Target);
    memory.Report(state);
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_DownloadPlainCurl(benchmark::State& state)
{
    // Stores plain.bin for the downloads and, through Peer(), starts the server if no benchmark
    // has yet.
    PlainTransfer(true);
    bench::TPeakMemoryScope memory;
    for (auto _ : state)
        PlainTransfer(false);
    memory.Report(state);
    state.SetBytesProcessed(state.iterations() * kSize);
}

// A fixed count gives both clients the same work: 5 rounds of 64 MiB, 320 MiB in each timed loop.
BENCHMARK(BM_UploadPlainCurl)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UploadOurs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DownloadPlainCurl)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DownloadOurs)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace sv
