#pragma once

class QComboBox;

namespace sv {

// The colour value of each item, as a blue-green-red number (red in the low byte).
inline constexpr int kColorRole = 0x0100 + 1; // Qt::UserRole + 1

// Keeps the first item (its colour too) as the translated "Select...", then the twenty standard colours.
void PopulateColorBox(QComboBox& box);

} // namespace sv
