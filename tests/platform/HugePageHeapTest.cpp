/*
 * Checks how the huge page setting gets into GLIBC_TUNABLES, first as a plain string function and
 * then in a real process. For the second part a probe program is run through the shell, and its
 * whole output is compared with a text built from the expected number of starts, heap state and
 * environment. A separate process is needed because the restart replaces the running program.
 */
#include "platform/HugePageHeap.h"
#include "tests/support/HugePageAreas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace sv {
namespace {

struct TTunablesCase
{
    const char* name;
    // No value means the variable is unset, which is kept apart from set but empty.
    std::optional<std::string_view> current;
    // No value means the user has already chosen, so there is nothing to add.
    std::optional<std::string> expected;
};

class TunablesWithHugePageHeapTest : public testing::TestWithParam<TTunablesCase>
{};

TEST_P(TunablesWithHugePageHeapTest, AddsTheSettingOnlyWhereTheUserDidNotChooseIt)
{
    EXPECT_EQ(TunablesWithHugePageHeap(GetParam().current), GetParam().expected);
}

// The trailing colon must not be doubled, and hugetlbx must not pass for hugetlb, so names are
// compared whole. A user's choice counts at either end of the list and whatever its value.
INSTANTIATE_TEST_SUITE_P(
    Cases, TunablesWithHugePageHeapTest,
    testing::Values(TTunablesCase{"Absent", std::nullopt, "glibc.malloc.hugetlb=1"},
                    TTunablesCase{"Empty", "", "glibc.malloc.hugetlb=1"},
                    TTunablesCase{"OthersKept", "glibc.malloc.arena_max=2:glibc.malloc.tcache_count=0",
                                  "glibc.malloc.arena_max=2:glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
                    TTunablesCase{"TrailingColon",
                                  "glibc.malloc.arena_max=2:", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
                    TTunablesCase{"LongerNameIsAnother", "glibc.malloc.hugetlbx=0",
                                  "glibc.malloc.hugetlbx=0:glibc.malloc.hugetlb=1"},
                    TTunablesCase{"UserTurnedItOff", "glibc.malloc.hugetlb=0", std::nullopt},
                    TTunablesCase{"UserChoseLast", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", std::nullopt},
                    TTunablesCase{"UserChoseFirst", "glibc.malloc.hugetlb=1:glibc.malloc.arena_max=2", std::nullopt}),
    [](const testing::TestParamInfo<TTunablesCase>& info) { return std::string(info.param.name); });

// The probe started as from a shell with this environment prefix; what it printed.
std::string RunProbe(const std::string& environment)
{
    // The marker is removed first, so one inherited from the test's own environment cannot change
    // the number of starts. The prefix follows as further arguments of env, so it can be an option
    // (-u) or an assignment. 'two words' shows that an argument with a space stays one argument,
    // and with 2>&1 anything on the error stream makes the comparison fail.
    const std::string command =
        "env -u SV_GLIBC_TUNABLES_BEFORE " + environment + " '" SV_HUGE_PAGE_PROBE "' 'two words' --third 2>&1";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    // If the shell cannot be started the output is empty, which no expected text equals, so the
    // test fails. unique_ptr does not call pclose on null.
    if (!pipe)
        return output;
    char buffer[256];
    while (const std::size_t read = fread(buffer, 1, sizeof buffer, pipe.get()))
        output.append(buffer, read);
    return output;
}

// Under the address sanitizer the heap is the sanitizer's, which glibc's setting does not reach.
constexpr bool kGlibcHeap =
#if defined(__SANITIZE_ADDRESS__) || defined(SV_FUZZ)
    false;
#else
    true;
#endif

// The probe prints "start" before it asks for the restart, so each pass through main adds a line:
// 2 means one restart, 1 means none.
std::string ProbeOutput(int starts, bool hugePages, const std::string& now)
{
    std::string output;
    for (int i = 0; i < starts; ++i)
        output += "start\n";
    // Huge pages are expected only if the case wants them, the heap is glibc's and
    // HugePagesOnRequest holds; elsewhere the restart is still checked, with "no" in this line.
    return output + "huge pages: " + (hugePages && kGlibcHeap && test::HugePagesOnRequest() ? "yes" : "no") +
           "\nnow: " + now + "\nmarker: gone\narg: " SV_HUGE_PAGE_PROBE "\narg: two words\narg: --third\n";
}

struct TRestartCase
{
    const char* name;
    std::string environment;
    int starts;
    bool hugePages;
    // What the probe finds in GLIBC_TUNABLES at the end; "-" stands for unset, so an empty
    // variable stays distinguishable.
    std::string now;
};

class RestartWithHugePageHeapTest : public testing::TestWithParam<TRestartCase>
{};

// Restarted at most once, with the same arguments, and what it starts sees the user's own environment.
TEST_P(RestartWithHugePageHeapTest, RestartsOnceWhereNeededAndGivesBackTheUsersSetting)
{
    const TRestartCase& c = GetParam();
    EXPECT_EQ(RunProbe(c.environment), ProbeOutput(c.starts, c.hugePages, c.now));
}

INSTANTIATE_TEST_SUITE_P(Cases, RestartWithHugePageHeapTest,
                         testing::Values(TRestartCase{"WithoutTheVariable", "-u GLIBC_TUNABLES", 2, true, "-"},
                                         TRestartCase{"EmptyVariable", "GLIBC_TUNABLES=", 2, true, ""},
                                         TRestartCase{"UsersOtherSettings", "GLIBC_TUNABLES=glibc.malloc.arena_max=2",
                                                      2, true, "glibc.malloc.arena_max=2"},
                                         TRestartCase{"UsersOwnChoice", "GLIBC_TUNABLES=glibc.malloc.hugetlb=0", 1,
                                                      false, "glibc.malloc.hugetlb=0"}),
                         [](const testing::TestParamInfo<TRestartCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sv
