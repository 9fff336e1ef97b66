#pragma once

class QAction;

namespace sv {

class TMainView;

// The view's commands that the main menu runs by their object names ("acSaveList", "acLock",
// "acClose", the entry and folder commands). They are children of the view and go with it.
void CreateDatabaseActions(TMainView& view);

} // namespace sv
