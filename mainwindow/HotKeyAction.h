#pragma once

#include "services/desktop/DesktopWindows.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

namespace sv {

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
    virtual bool ControlKeyHeld() = 0;
    virtual QPoint CursorPos() = 0;
    // Types the text into the window that has the focus, by the item's input method.
    virtual void SendTextKeys(TInfo2Item* item, const QString& text) = 0;
    // Plays the item's auto-complete sequence; clicks go to the cursor position given.
    virtual void RunAutoTypeSequence(TInfo2Item& item, const QPoint& cursor) = 0;
};

// The desktop's window and keyboard; the typing comes with the auto-complete sequences and answers
// "This feature is not available yet." until then.
std::shared_ptr<IHotKeyDesktop> ProgramHotKeyDesktop();

} // namespace sv
