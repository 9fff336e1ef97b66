/*
 * Reads window properties into vectors. Both public readers go through one template, which fixes
 * the item type and the format the property must have, and answers a failure or a mismatch with an
 * empty vector.
 */
#include "platform/x11/X11Properties.h"

#include <X11/Xlib.h>

namespace sv::x11 {
namespace {

// Item must be the type in which Xlib stores the format: unsigned long for 32, even where a long
// has 64 bits, and char for 8.
template <class Item, int Format>
std::vector<Item> ReadProperty(const TX11Display& display, TX11Window window, TX11Atom property, TX11Atom type,
                               long maxItems)
{
    std::vector<Item> items;
    if (!display.IsOpen() || window == 0)
        return items;
    TX11ErrorTrap trap(display);
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units whatever the format, so 1,024 allows up to 4,096 bytes; a
    // longer value is cut.
    const int status = XGetWindowProperty(display.Handle(), window, property, 0, maxItems, False, type, &actualType,
                                          &actualFormat, &count, &remaining, &data);
    // Xlib hands 32-bit items out as longs.
    if (status == Success && data && actualType == type && actualFormat == Format) {
        const auto* values = reinterpret_cast<const Item*>(data);
        items.assign(values, values + count);
    }
    // Freed on a mismatch too, since Xlib may allocate even when it returns no items.
    if (data)
        XFree(data);
    return items;
}

} // namespace

TX11Atom Intern(const TX11Display& display, const char* name)
{
    return XInternAtom(display.Handle(), name, False);
}

std::vector<unsigned long> ReadLongProperty(const TX11Display& display, TX11Window window, TX11Atom property,
                                            TX11Atom type, long maxItems)
{
    return ReadProperty<unsigned long, 32>(display, window, property, type, maxItems);
}

std::vector<char> ReadByteProperty(const TX11Display& display, TX11Window window, TX11Atom property, TX11Atom type,
                                   long maxItems)
{
    return ReadProperty<char, 8>(display, window, property, type, maxItems);
}

} // namespace sv::x11
