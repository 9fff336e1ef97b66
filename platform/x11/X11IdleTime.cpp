/*
 * Asks the X server's screen-saver extension for the idle time, giving nothing when a step on the
 * way fails.
 */
#include "platform/x11/X11IdleTime.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <memory>

namespace sv::x11 {

std::optional<std::uint32_t> X11IdleMilliseconds(const TX11Display& display)
{
    if (!display.IsOpen())
        return std::nullopt;
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display.Handle(), &eventBase, &errorBase))
        return std::nullopt;
    // XFree as the deleter releases the Xlib allocation on each return path.
    const std::unique_ptr<XScreenSaverInfo, int (*)(void*)> info(XScreenSaverAllocInfo(), XFree);
    if (!info || !XScreenSaverQueryInfo(display.Handle(), display.Root(), info.get()))
        return std::nullopt;
    return static_cast<std::uint32_t>(info->idle);
}

} // namespace sv::x11
