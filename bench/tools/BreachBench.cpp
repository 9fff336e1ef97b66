// The breached-password lookup: scanning a reply of 2,000 lines for the suffix, which is the last
// line, and a whole lookup against our HTTPS range server on 127.0.0.1 with a new connection per call.
#include "services/passwordtools/BreachLookup.h"
#include "services/passwordtools/PasswordTools.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestPki.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace sv {
namespace {

const QString kBenchPassword = QStringLiteral("password");

// 1,999 random suffixes of the prefix and the password's own at the end, as the service sends them.
QByteArray RangeReply(const QByteArray& suffix)
{
    std::mt19937 random(11);
    const char* const digits = "0123456789ABCDEF";
    QByteArray reply;
    for (int line = 0; line < 1999; ++line) {
        for (int digit = 0; digit < 35; ++digit)
            reply.append(digits[random() % 16]);
        reply.append(':').append(QByteArray::number(int(random() % 5000) + 1)).append("\r\n");
    }
    return reply + suffix + ":3861493\r\n";
}

void BM_BreachCountInRange(benchmark::State& state)
{
    const TBreachQuery query = MakeBreachQuery(kBenchPassword);
    const QByteArray reply = RangeReply(query.Suffix);
    for (auto _ : state)
        benchmark::DoNotOptimize(BreachCountInRange(reply, query.Suffix));
}
BENCHMARK(BM_BreachCountInRange)->Unit(benchmark::kMicrosecond);

void BM_LookUpBreachesOverTls(benchmark::State& state)
{
    QTemporaryDir dir;
    const test::TTestPki pki(dir.path());
    const test::TServerTls tls{pki.CertFile(QStringLiteral("leaf")), pki.KeyFile(QStringLiteral("leaf"))};
    const QByteArray reply = RangeReply(MakeBreachQuery(kBenchPassword).Suffix);
    test::LocalHttpServer server([&](const test::TSeenRequest&) { return test::TCannedReply{.Body = reply}; }, &tls);
    TBreachServiceSetup setup;
    setup.DeploymentAddress = QString::fromLatin1(server.BaseAddress());
    setup.ExtraCaFile = pki.CaFile().toUtf8();
    SetBreachServiceSetup(setup);
    for (auto _ : state) {
        if (GetBreachCount(kBenchPassword) != 3861493)
            state.SkipWithError("the lookup failed");
    }
    SetBreachServiceSetup({});
}
BENCHMARK(BM_LookUpBreachesOverTls)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sv
