#pragma once

#include "services/desktop/DesktopWindows.h"

#include <QPoint>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class IDatabaseView;
class IHotKeyRegistrar;
class TInfo2Item;

// The hot-key identifiers of the actions that type into another program's window.
inline constexpr int kHotKeyFindAndFillFirst = 216;
inline constexpr int kHotKeyFindAndFillLast = 219;
inline constexpr int kHotKeyTypeUserName = 226;
inline constexpr int kHotKeyTypePassword = 227;
inline constexpr int kHotKeyAutoComplete = 228;
inline constexpr int kHotKeyTypeOneTimePassword = 229;

// What a hot-key action needs of the desktop: the window it types into, the keyboard and mouse, and
// the typing itself.
class IHotKeyDesktop
{
public:
    virtual ~IHotKeyDesktop() = default;
    virtual std::optional<TWindowHandle> ForegroundWindow() = 0;
    // The modifiers held on the keyboard now, wherever the focus is.
    virtual Qt::KeyboardModifiers HeldModifiers() = 0;
    virtual QPoint CursorPos() = 0;
    // Types the text into the window that has the focus, by the item's input method.
    virtual void SendTextKeys(TInfo2Item* item, const QString& text) = 0;
    // Plays the item's auto-complete sequence; clicks go to the cursor position given.
    virtual void RunAutoTypeSequence(TInfo2Item& item, const QPoint& cursor) = 0;
};

// The desktop's window and keyboard, typing with the auto-complete player.
std::shared_ptr<IHotKeyDesktop> ProgramHotKeyDesktop();

// Makes the system-wide hot keys that report each press to onHotKey; none where the desktop has none.
using THotKeyRegistrarFactory = std::function<std::unique_ptr<IHotKeyRegistrar>(std::function<void(int)> onHotKey)>;
// The X11 desktop's grabs; none without an X11 display.
std::unique_ptr<IHotKeyRegistrar> MakeDesktopHotKeys(std::function<void(int)> onHotKey);

// Why the hot keys are off when the desktop has none.
inline constexpr char kHotKeysNeedX11[] = "Global hot keys need an X11 display, and this session has none.";

// What the hot keys use of the main window and the desktop.
struct THotKeyWindow
{
    std::function<bool()> IsTerminating;
    std::function<bool()> MinimisedByCommand;
    std::function<void()> Restore;
    std::function<void()> Minimise;
    std::function<void()> NormalMode;
    std::function<void()> TopBarMode;
    // Posts the action of the hot key to the window, to run after the key's own event.
    std::function<void(int id)> PostHotKeyAction;
    // The current view; none without one.
    std::function<IDatabaseView*()> CurrentView;
    std::function<void(const std::exception& error)> AppException;
    std::shared_ptr<IHotKeyDesktop> HotKeyDesktop;
    // Makes the system-wide hot keys; none: the X11 desktop's grabs.
    THotKeyRegistrarFactory HotKeyRegistrar;
};

// The main window's system-wide hot keys of the options, in the table's order; each slot's result stays for
// the options dialog. Without a desktop that has hot keys none registers, and HotKeysOff says why.
class TMainWindowHotKeys
{
public:
    explicit TMainWindowHotKeys(THotKeyWindow window);
    ~TMainWindowHotKeys();

    void RegisterHotkeys();
    void UnregisterHotkeys();
    const std::array<bool, 10>& RegisteredHotKeys() const { return m_hotKeysRegistered; }
    const QString& HotKeysOff() const { return m_hotKeysOff; }
    // After the hot keys were registered again: one notice naming those that another program holds.
    void ReportUnregisteredHotKeys();
    // A system-wide hot key was pressed (WM_HOTKEY).
    void HotKeyPressed(int id);
    // The action of a hot key that types into another program (216 to 219, 226 to 229).
    void ProcessHotKeyAction(int id);

private:
    THotKeyWindow m_window;
    bool FProcessingHotKey = false;
    std::unique_ptr<IHotKeyRegistrar> m_hotKeys;
    std::array<bool, 10> m_hotKeysRegistered{};
    QString m_hotKeysOff;
};

} // namespace sv
