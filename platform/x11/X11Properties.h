#pragma once

#include "platform/x11/X11Display.h"

#include <vector>

namespace sv::x11 {

// Xlib's Atom, without its header.
using TX11Atom = unsigned long;

TX11Atom Intern(const TX11Display& display, const char* name);

// The 32-bit items of a window's property (atoms, windows, cardinals), or nothing when the window
// lacks it, holds it with another type or format, or is gone already.
std::vector<unsigned long> ReadLongProperty(const TX11Display& display, TX11Window window, TX11Atom property,
                                            TX11Atom type, long maxItems = 65536);

// The bytes of a window's 8-bit property, under the same rules.
std::vector<char> ReadByteProperty(const TX11Display& display, TX11Window window, TX11Atom property, TX11Atom type,
                                   long maxItems = 65536);

} // namespace sv::x11
