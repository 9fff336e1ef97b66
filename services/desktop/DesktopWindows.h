#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace sv {

using TWindowHandle = std::uint64_t;

// Other programs' windows: lookup, activation and typing. The X11 desktop is installed by default; tests
// install fakes.
class IDesktopWindows
{
public:
    virtual ~IDesktopWindows() = default;
    // The topmost top-level window of the process, or none.
    virtual std::optional<TWindowHandle> FindProcessWindow(std::int64_t processId) = 0;
    // Brings the window to the front and types the text followed by Enter; nothing for an empty text.
    // False when the window could not be activated or the desktop has no X server.
    virtual bool TypeTextIntoWindow(TWindowHandle window, const QString& text) = 0;
    // The window that has the keyboard focus, or none.
    virtual std::optional<TWindowHandle> ForegroundWindow() = 0;
    // The titles of the top-level windows, sorted, without duplicates (case ignored).
    virtual QStringList ListTopLevelWindows() = 0;
    // The window's title; empty when it has none or is gone.
    virtual QString WindowTitle(TWindowHandle window)
    {
        (void)window;
        return {};
    }
    // The other program's window under the pointer (a drop's target), or none.
    virtual std::optional<TWindowHandle> WindowUnderPointer() { return std::nullopt; }
    // Asks the window manager to bring the window to the front; false when it did not.
    virtual bool ActivateWindow(TWindowHandle window)
    {
        (void)window;
        return false;
    }
};

IDesktopWindows& DesktopWindows();
// Installs a replacement (nullptr: the X11 desktop again) and returns the one it replaces.
std::unique_ptr<IDesktopWindows> SetDesktopWindows(std::unique_ptr<IDesktopWindows> windows);

// Serves events until the window holds the keyboard focus or the limit has passed; true when it does.
// A click into another program's window gives it the focus only once the window manager has seen the
// click: keys sent before that go to the window that had it.
bool WaitForForegroundWindow(TWindowHandle window, std::chrono::milliseconds limit);

// Shows the file selected in its folder in the file manager; true when one took the request.
bool ShowFileInExplorer(const QString& filePath);

} // namespace sv
