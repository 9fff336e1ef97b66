#pragma once

#include <QString>

namespace sv {

// Whether a bar can dock at a screen edge: only on an X11 display, whose window manager keeps the
// strip a dock reserves.
bool DeskBarCanDock();
// Why a bar floats whatever the options ask for; empty where it can dock.
QString DeskBarDockingUnavailableReason();

} // namespace sv
