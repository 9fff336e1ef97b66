#pragma once

#include "tools/widgets/KeyboardServices.h"

namespace sv {

// Where there is no desktop layout to read (Wayland, offscreen): the layout named by xkbcommon's own
// XKB_DEFAULT_LAYOUT, else "us"; the menu offers the mapped layouts; Caps Lock is this object's own.
class TOwnDesktopKeyboard : public IDesktopKeyboard
{
public:
    TOwnDesktopKeyboard();

    QStringList InstalledLayouts() override;
    QString CurrentLayout() override { return m_layout; }
    bool CapsLock() override { return m_capsLock; }
    void ToggleCapsLock() override { m_capsLock = !m_capsLock; }

private:
    QString m_layout;
    bool m_capsLock = false;
};

// The desktop's keyboard under X11 when there is a server to read, else the own one.
std::unique_ptr<IDesktopKeyboard> CreateDesktopKeyboard();

} // namespace sv
