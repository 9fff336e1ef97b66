#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sv {

// The allocator's settings as GLIBC_TUNABLES should hold them for its heap to be backed by huge pages:
// the current ones with that setting added, or nothing when they already say how (the user's choice
// stands). Fresh small pages cost the most of opening a large database.
std::optional<std::string> TunablesWithHugePageHeap(std::optional<std::string_view> current);

// Called first thing in main(): starts the program once more, with the same arguments, under the tunables
// above when they are missing, since the allocator reads them only at start. In the restarted program it
// puts the user's own GLIBC_TUNABLES back for the programs it starts. Returns when nothing needs doing,
// after the restart, or when the restart failed.
void RestartWithHugePageHeap(char** argv);

} // namespace sv
