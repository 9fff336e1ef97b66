#pragma once

class QObject;

namespace sv {

// The program's main window, for the windows and views that post it messages (closing a tab, a
// failed load). Null until the main window registers itself, and again after it is gone.
QObject* MainWindow();
void SetMainWindow(QObject* window);

} // namespace sv
