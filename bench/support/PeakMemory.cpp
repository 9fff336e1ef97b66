#include "bench/support/PeakMemory.h"

#include <malloc.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

namespace sv::bench {
namespace {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when it cannot be read.
long StatusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

} // namespace

void ReportPeakMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

TPeakMemoryScope::TPeakMemoryScope()
{
    // Memory the fixture freed goes back first, so that the operation cannot hide in it.
    malloc_trim(0);
    RestartPeak();
    m_startKiB = StatusKiB("VmRSS");
}

void TPeakMemoryScope::RestartPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

long TPeakMemoryScope::AddedPeakKiB() const
{
    return StatusKiB("VmHWM") - m_startKiB;
}

void TPeakMemoryScope::Report(benchmark::State& state, double entries) const
{
    const double addedKiB = static_cast<double>(AddedPeakKiB());
    state.counters["added_peak_MiB"] = addedKiB / 1024.0;
    if (entries > 0)
        state.counters["KiB_per_entry"] = addedKiB / entries;
    ReportPeakMemory(state);
}

} // namespace sv::bench
