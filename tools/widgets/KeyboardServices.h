#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace sv {

// How the keyboard's keys reach the window it types into.
class IKeySender
{
public:
    virtual ~IKeySender() = default;
    // One typed character (or surrogate pair) into the target edit.
    virtual void SendText(QWidget* edit, const QString& text) = 0;
    // A key the keyboard does not type (Backspace, Tab, Enter, Delete, the navigation keys, as
    // virtual-key codes) to the focused control of the target form.
    virtual void SendKey(QWidget* form, std::uint16_t virtualKey) = 0;
};

// The keyboard's own section of the settings.
class IKeyboardSettings
{
public:
    virtual ~IKeyboardSettings() = default;
    virtual int ReadInteger(const QString& key, int defaultValue) const = 0;
    virtual bool ReadBool(const QString& key, bool defaultValue) const = 0;
    virtual void WriteInteger(const QString& key, int value) = 0;
    virtual void WriteBool(const QString& key, bool value) = 0;
};

// The desktop's keyboard as the keyboard mirrors it. Layouts are XKB names ("de", "de(nodeadkeys)").
class IDesktopKeyboard
{
public:
    virtual ~IDesktopKeyboard() = default;
    // At most 21, in the desktop's order.
    virtual QStringList InstalledLayouts() = 0;
    // The layout the desktop types with now.
    virtual QString CurrentLayout() = 0;
    virtual bool CapsLock() = 0;
    virtual void ToggleCapsLock() = 0;
    // Whether the window can be placed beside its dialog and the pointer moved (a desktop that allows it).
    virtual bool CanPlaceWindows() const { return false; }
};

inline constexpr int kMaxInstalledLayouts = 21;

// What one keyboard window works with; the factory of the installed keyboard makes one per window.
struct TVirtualKeyboardServices
{
    std::unique_ptr<IKeySender> Sender;
    std::unique_ptr<IKeyboardSettings> Settings;
    std::unique_ptr<IDesktopKeyboard> Desktop;
    // Sounds a refusal; the program's is QApplication::beep.
    std::function<void()> Beep;
};

} // namespace sv
