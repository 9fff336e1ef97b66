#include "tests/support/HugePageAreas.h"

#include <fstream>
#include <sstream>
#include <string>

namespace sv::test {

bool HugePagesOnRequest()
{
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string mode;
    std::getline(file, mode);
    return mode.find("[madvise]") != std::string::npos;
}

int HugePageAreas(pid_t process)
{
    std::ifstream file("/proc/" + std::to_string(process) + "/smaps");
    int areas = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("VmFlags:", 0) != 0)
            continue;
        std::istringstream flags(line.substr(8));
        for (std::string flag; flags >> flag;)
            if (flag == "hg")
                ++areas;
    }
    return areas;
}

} // namespace sv::test
