// Every entry text passes the string cipher on load and save, so its cost per text matters.
#include "core/crypto/StringCipher.h"

#include <benchmark/benchmark.h>

namespace sv {
namespace {

void BM_ProtectString(benchmark::State& state)
{
    const QString text = QStringLiteral("user.name@example.com");
    for (auto _ : state)
        benchmark::DoNotOptimize(ProtectString(text));
}

void BM_UnprotectString(benchmark::State& state)
{
    const QString sealed = ProtectString(QStringLiteral("user.name@example.com"));
    for (auto _ : state)
        benchmark::DoNotOptimize(UnprotectString(sealed));
}

BENCHMARK(BM_ProtectString);
BENCHMARK(BM_UnprotectString);

} // namespace
} // namespace sv
