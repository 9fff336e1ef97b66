/*
 * Runs real transfers against a scripted local server and checks what was sent, what came back and
 * how a transfer fails. Each test fills a TTransferRequest, usually with just the server's address
 * and the one limit it is about, and expects a reply or an exception. Time-outs, size limits and
 * cut-off bodies end in Exception, and a cancel ends in EAbort. The last tests cover the variant
 * that reports progress to the calling thread and the bracketing of IPv6 hosts.
 */
#include "services/net/TransferRunner.h"

#include "core/common/Exceptions.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestApplication.h"

#include <QBuffer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace sv {
namespace {

// A cutAfter of -1 leaves the body whole; stall makes the server hold back its answer.
test::TCannedReply Canned(const QByteArray& body, qint64 cutAfter = -1, bool stall = false)
{
    test::TCannedReply reply;
    reply.Body = body;
    reply.CutAfter = cutAfter;
    reply.Stall = stall;
    return reply;
}

TEST(TransferRunner, SendsTheMethodHeadersAndBodyAndReadsTheReply)
{
    test::LocalHttpServer server([](const test::TSeenRequest&) {
        test::TCannedReply reply = Canned("answer");
        reply.StatusLine = "HTTP/1.1 207 Multi-Status";
        reply.Headers = {"X-Kind: test"};
        return reply;
    });
    TTransferRequest request;
    request.Method = "PROPFIND";
    // The path is already percent-encoded and must arrive as it is: "%20" must not turn into
    // "%2520" or a blank.
    request.Url = QString::fromLatin1(server.BaseAddress()) + QStringLiteral("/a%20b/");
    request.Headers = {"Depth: 1"};
    request.Body = "<x/>";
    const TTransferReply reply = RunTransfer(request);
    EXPECT_EQ(reply.Status, 207);
    EXPECT_EQ(reply.StatusText(), QStringLiteral("207 Multi-Status"));
    EXPECT_EQ(reply.Body, "answer");
    // The server sent "X-Kind"; asking for "x-kind" shows that header names are compared without
    // regard to letter case.
    EXPECT_EQ(reply.Header("x-kind"), "test");
    const auto seen = server.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Method, "PROPFIND");
    EXPECT_EQ(seen[0].Path, "/a%20b/");
    EXPECT_EQ(seen[0].Header("Depth"), "1");
    EXPECT_EQ(seen[0].Body, "<x/>");
    EXPECT_TRUE(seen[0].Head.startsWith("PROPFIND /a%20b/ HTTP/1.1\r\n"));
}

TEST(TransferRunner, AReplyOverTheCapFails)
{
    test::LocalHttpServer server([](const test::TSeenRequest&) { return Canned(QByteArray(5000, 'x')); });
    TTransferRequest request;
    request.Url = QString::fromLatin1(server.BaseAddress());
    // The body of 5000 bytes is 904 over this limit.
    request.ReplyLimit = 4096;
    try {
        RunTransfer(request);
        // Reached only if RunTransfer returned normally, which must not happen here.
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("The answer is too large."));
    }
}

TEST(TransferRunner, OnlyTheNamedSchemesAreAllowed)
{
    TTransferRequest request;
    // A local file URL must be turned down even where the file exists and could be read.
    request.Url = QStringLiteral("file:///etc/hostname");
    EXPECT_THROW(RunTransfer(request), Exception);
}

TEST(TransferRunner, AStalledServerEndsWithATimeOut)
{
    test::LocalHttpServer server([](const test::TSeenRequest&) { return Canned({}, -1, true); });
    TTransferRequest request;
    request.Url = QString::fromLatin1(server.BaseAddress());
    // Set to one second so the test ends soon.
    request.ReadTimeoutMs = 1000;
    EXPECT_THROW(RunTransfer(request), Exception);
}

TEST(TransferRunner, ACutOffBodyFails)
{
    // Half of the 100000 bytes arrive. The transfer must report this as an error and not hand out
    // a short body as complete.
    test::LocalHttpServer server([](const test::TSeenRequest&) { return Canned(QByteArray(100000, 'x'), 50000); });
    TTransferRequest request;
    request.Url = QString::fromLatin1(server.BaseAddress());
    EXPECT_THROW(RunTransfer(request), Exception);
}

TEST(TransferRunner, ACancelFromAnotherThreadEndsAStalledTransfer)
{
    test::LocalHttpServer server([](const test::TSeenRequest&) { return Canned({}, -1, true); });
    std::atomic<bool> cancelled = false;
    TTransferRequest request;
    request.Url = QString::fromLatin1(server.BaseAddress());
    // A full minute, far longer than the test needs, so that it is the cancel and not the time-out
    // that ends the transfer.
    request.ReadTimeoutMs = 60000;
    request.Cancelled = &cancelled;
    // The request is under way once the server saw it.
    std::thread canceller([&] {
        // Cancelling before this point could end the transfer before it began, and the test would
        // say nothing about a stalled one.
        while (server.Seen().empty())
            std::this_thread::yield();
        cancelled = true;
    });
    EXPECT_THROW(RunTransfer(request), EAbort);
    // EXPECT_THROW catches the exception, so this line is reached. Destroying a thread that was
    // not joined would end the whole program.
    canceller.join();
}

TEST(TransferRunner, AsideTheProgressComesOnTheCallingThread)
{
    // The progress callback below asks the application object for its thread, so that object must
    // exist.
    test::EnsureCoreApplication();
    test::LocalHttpServer server([](const test::TSeenRequest&) { return Canned(QByteArray(2 * 1024 * 1024, 'x')); });
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    TTransferRequest request;
    request.Url = QString::fromLatin1(server.BaseAddress());
    // With a sink set, the body is expected there; its size is checked against the full 2097152
    // bytes.
    request.Sink = &sink;
    qint64 last = 0;
    bool elsewhere = false;
    request.Progress = [&](qint64 total, qint64 done) {
        // Once true it stays true, so a single call on another thread is enough to fail the test.
        elsewhere = elsewhere || QThread::currentThread() != QCoreApplication::instance()->thread();
        // The total may be 0 as long as the length of the reply is not known.
        EXPECT_EQ(total == 0 || total == 2 * 1024 * 1024, true);
        last = done;
        // False lets the transfer go on.
        return false;
    };
    const TTransferReply reply = RunTransferAside(request);
    EXPECT_EQ(reply.Status, 200);
    EXPECT_EQ(sink.data().size(), 2 * 1024 * 1024);
    EXPECT_FALSE(elsewhere);
    EXPECT_GT(last, 0);
}

TEST(TransferRunner, AnIpv6LiteralIsBracketed)
{
    EXPECT_EQ(UrlHost(QStringLiteral("::1")), QStringLiteral("[::1]"));
    // A host that already has its brackets must not get a second pair.
    EXPECT_EQ(UrlHost(QStringLiteral("[::1]")), QStringLiteral("[::1]"));
    EXPECT_EQ(UrlHost(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(UrlHost(QStringLiteral("dav.example")), QStringLiteral("dav.example"));
}

} // namespace
} // namespace sv
