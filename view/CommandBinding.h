#pragma once

#include <functional>

class QAction;
class QObject;

namespace sv {

// Binds a handler to the action of a command row: it runs each time the action is triggered, for as long
// as the context lives. The view's and the main window's command groups bind their rows through it. False
// when there is no action.
bool BindCommand(QAction* action, const QObject& context, std::function<void()> handler);

} // namespace sv
