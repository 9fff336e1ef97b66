#pragma once

#include <functional>

class QAction;
class QMenu;

namespace sv {

class TMainView;

// Runs a command of the view the way the user starts it: an abort ends it silently, any other error is
// shown. False when it raised.
bool RunViewCommand(const std::function<void()>& command);

// The view's commands that the main menu runs by their object names ("acSaveList", "acLock",
// "acClose", the entry and folder commands). They are children of the view and go with it.
void CreateDatabaseActions(TMainView& view);

} // namespace sv
