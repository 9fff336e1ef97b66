#pragma once

#include "services/options/ProgramOptions.h"

#include <QString>

class QAction;

#include <vector>

namespace sv {

// The tag that names no button; its slot is passed over.
inline constexpr int kTopBarNoButton = 25;
inline constexpr int kTopBarTANButton = 9;

// The text at length characters: a longer one cut to length - 3 followed by "...", a shorter one padded
// with blanks.
QString FitButtonText(const QString& text, int length);
// Shows the fitted text on the action's button as it is: a button's own text would drop the "..." and
// the padding.
void SetTextButtonText(QAction& action, const QString& fitted);
// A box width of the options; outside 100..800 the default 250.
int TopBarBoxWidth(int option);
// The tags of the visible buttons in the order the layout puts them; with mode 1 never the TAN button.
std::vector<int> VisibleTopBarButtons(const TTopBarLayout& layout, int mode);

} // namespace sv
