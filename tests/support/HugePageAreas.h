#pragma once

#include <sys/types.h>

namespace sv::test {

// Whether the system gives huge pages only to the memory a program asks them for, as the allocator
// does when told to; under "always" and "never" it never asks.
bool HugePagesOnRequest();

// How many memory areas of the process are marked for huge pages.
int HugePageAreas(pid_t process);

// Whether the memory area of this process that holds the address is marked for huge pages.
bool MarkedForHugePages(const void* address);

} // namespace sv::test
