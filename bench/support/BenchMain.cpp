// The benchmarks' main(): they run under the allocator settings the program starts with.
#include "platform/HugePageHeap.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    sv::RestartWithHugePageHeap(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
