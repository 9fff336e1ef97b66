// The cost of one key derivation with the parameters new databases and second passwords use.
#include "bench/support/PeakMemory.h"

#include "core/crypto/KeyDerivation.h"

#include <benchmark/benchmark.h>

namespace sv {
namespace {

void BM_Argon2id_64MiB_3Passes_4Lanes(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Argon2idText(32, u"correct horse", u"0123456789ABCDEF", 3, 65536, 4));
    bench::ReportPeakMemory(state);
}

void BM_PBKDF2_100000(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PBKDF2HMACSHA1Text(32, u"correct horse", u"0123456789ABCDEF", 100000));
}

void BM_SecondPassword(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(HashSecondPassword(u"correct horse"));
}

void BM_LegacyDerivation(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LegacyKeyFromPassword(32, u"correct horse"));
}

// The lanes run on threads of their own: wall time is what the user waits.
BENCHMARK(BM_Argon2id_64MiB_3Passes_4Lanes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PBKDF2_100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondPassword)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacyDerivation)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace sv
