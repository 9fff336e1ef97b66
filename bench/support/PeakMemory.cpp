#include "bench/support/PeakMemory.h"

#include <sys/resource.h>

namespace sv::bench {

void ReportPeakMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace sv::bench
