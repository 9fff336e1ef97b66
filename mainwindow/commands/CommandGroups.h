#pragma once

#include <functional>

class QAction;

namespace sv {

// The main window's command of a row of its table, by the row's name; none for a name it lacks.
using TCommandLookup = std::function<QAction*(const char* name)>;

// Hides a command for good: no mode shows it again.
void SetUnavailable(QAction* command);

} // namespace sv
