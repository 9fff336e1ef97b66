#pragma once

#include <benchmark/benchmark.h>

namespace sv::bench {

// Adds the process's peak resident memory so far, in MiB, to the benchmark's counters.
void ReportPeakMemory(benchmark::State& state);

} // namespace sv::bench
