/*
 * Reads from the kernel's text files under /sys and /proc how huge pages are handed out and which
 * memory areas are marked for them.
 */
#include "tests/support/HugePageAreas.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace sv::test {

bool HugePagesOnRequest()
{
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string mode;
    std::getline(file, mode);
    // The kernel lists the modes in one line with the current one in brackets, as in "always
    // [madvise] never". An unreadable file leaves the line empty and gives false.
    return mode.find("[madvise]") != std::string::npos;
}

namespace {

bool HasHugePageFlag(const std::string& flagsLine)
{
    // Skips the 8 characters of "VmFlags:", so callers must pass a line that starts with it.
    std::istringstream flags(flagsLine.substr(8));
    for (std::string flag; flags >> flag;)
        if (flag == "hg")
            return true;
    return false;
}

} // namespace

int HugePageAreas(pid_t process)
{
    // A process that is gone or can't be read counts as 0 areas.
    std::ifstream file("/proc/" + std::to_string(process) + "/smaps");
    int areas = 0;
    for (std::string line; std::getline(file, line);)
        if (line.rfind("VmFlags:", 0) == 0 && HasHugePageFlag(line))
            ++areas;
    return areas;
}

bool MarkedForHugePages(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream file("/proc/self/smaps");
    // Each area's first line is its range; its flags come last.
    bool inside = false;
    for (std::string line; std::getline(file, line);) {
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
        // Only a range line yields both numbers; "Size:" and the like yield fewer. The end address
        // belongs to the next area.
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " ", &from, &to) == 2)
            inside = at >= from && at < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return HasHugePageFlag(line);
    }
    return false;
}

} // namespace sv::test
