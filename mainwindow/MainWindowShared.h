#pragma once

#include <QString>

namespace sv {

// Shared by the main window's source files only.

// The tag of a close asked for by the Exit command: it closes even when closing would minimise.
inline constexpr int kCloseByCommandTag = -100;

// The tag of the commands that the custom mode never touches.
inline constexpr int kCustomUntouched = 1001;

} // namespace sv
