#pragma once

#include <benchmark/benchmark.h>

namespace sv::bench {

// Adds the process's peak resident memory so far, in MiB, to the benchmark's counters.
void ReportPeakMemory(benchmark::State& state);

// The peak resident memory of what runs after it was made, above what was resident then: the memory
// one operation needs, apart from the fixture that was built before.
class TPeakMemoryScope
{
public:
    TPeakMemoryScope();
    // Adds "added_peak_MiB" and, given a count of entries, "KiB_per_entry".
    void Report(benchmark::State& state, double entries = 0) const;
    // The peak so far above what was resident when the scope was made.
    long AddedPeakKiB() const;
    // Lets the peak start again from what is resident now, for the next operation.
    static void RestartPeak();

private:
    long m_startKiB = 0;
};

} // namespace sv::bench
