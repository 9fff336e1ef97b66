// A program that starts as the real one does and tells what it started with.
#include "platform/HugePageHeap.h"
#include "tests/support/HugePageAreas.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv)
{
    std::printf("start\n");
    std::fflush(stdout);
    sv::RestartWithHugePageHeap(argv);
    // Enough small blocks for the heap to grow, as a database's model makes it grow.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 1000; ++i) {
        blocks.push_back(std::make_unique<char[]>(60000));
        std::memset(blocks.back().get(), 1, 60000);
    }
    std::printf("huge pages: %s\n", sv::test::HugePageAreas(getpid()) > 0 ? "yes" : "no");
    const char* now = std::getenv("GLIBC_TUNABLES");
    std::printf("now: %s\n", now ? now : "-");
    std::printf("marker: %s\n", std::getenv("SV_GLIBC_TUNABLES_BEFORE") ? "left" : "gone");
    for (int i = 0; i < argc; ++i)
        std::printf("arg: %s\n", argv[i]);
    return 0;
}
