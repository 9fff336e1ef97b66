#include "platform/HugePageHeap.h"

#include <cstdlib>

#include <sys/auxv.h>
#include <unistd.h>

namespace sv {
namespace {

constexpr char kTunables[] = "GLIBC_TUNABLES";
constexpr std::string_view kHugePages = "glibc.malloc.hugetlb";
// Set only for the restart: "-" when the user had no GLIBC_TUNABLES, otherwise "=" and the user's value.
// Its presence also means that this start is the restart, which never restarts again.
constexpr char kBefore[] = "SV_GLIBC_TUNABLES_BEFORE";

bool NamesHugePages(std::string_view tunables)
{
    while (!tunables.empty()) {
        const std::size_t end = tunables.find(':');
        const std::string_view item = tunables.substr(0, end);
        if (item.substr(0, item.find('=')) == kHugePages)
            return true;
        if (end == std::string_view::npos)
            break;
        tunables.remove_prefix(end + 1);
    }
    return false;
}

// Gives the programs this one starts the user's own GLIBC_TUNABLES, as kBefore recorded them.
void PutBackUsersTunables(const std::string& before)
{
    if (before[0] == '=')
        setenv(kTunables, before.c_str() + 1, 1);
    else
        unsetenv(kTunables);
    unsetenv(kBefore);
}

} // namespace

std::optional<std::string> TunablesWithHugePageHeap(std::optional<std::string_view> current)
{
    const std::string_view tunables = current.value_or(std::string_view());
    if (NamesHugePages(tunables))
        return std::nullopt;
    std::string result(tunables);
    if (!result.empty() && result.back() != ':')
        result += ':';
    result += kHugePages;
    result += "=1";
    return result;
}

void RestartWithHugePageHeap(char** argv)
{
    if (const char* before = std::getenv(kBefore)) {
        PutBackUsersTunables(before);
        return;
    }
    // A set-user-id start ignores the tunables: restarting would change nothing.
    if (getauxval(AT_SECURE) != 0)
        return;
    const char* current = std::getenv(kTunables);
    const std::optional<std::string> wanted =
        TunablesWithHugePageHeap(current ? std::optional<std::string_view>(current) : std::nullopt);
    if (!wanted)
        return;
    const std::string before = current ? "=" + std::string(current) : std::string("-");
    if (setenv(kBefore, before.c_str(), 1) != 0)
        return;
    if (setenv(kTunables, wanted->c_str(), 1) == 0)
        execv("/proc/self/exe", argv);
    // Not restarted: go on as started.
    PutBackUsersTunables(before);
}

} // namespace sv
