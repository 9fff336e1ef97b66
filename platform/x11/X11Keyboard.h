#pragma once

#include "platform/x11/X11Display.h"

#include <QStringList>

#include <optional>

namespace sv::x11 {

// The keyboard state the server's XKB extension keeps for the core keyboard.
struct TXkbState
{
    int Group = 0;
    bool CapsLock = false;
};

// None without a server or without XKB.
std::optional<TXkbState> ReadXkbState(const TX11Display& display);

// The layouts the server was given (its rules names), in group order, with the variant of each in
// brackets: "us", "de(nodeadkeys)". Empty when the server names none.
QStringList ReadXkbLayouts(const TX11Display& display);

// Locks or unlocks Caps Lock on the server, as the physical key would.
bool SetXkbCapsLock(const TX11Display& display, bool on);
// Locks the layout group, as the desktop's layout switch does.
bool SetXkbGroup(const TX11Display& display, int group);

} // namespace sv::x11
