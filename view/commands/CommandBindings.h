#pragma once

namespace sv {

class TMainView;

// Binds the commands on entries and folders of the copy, paste, order, navigation and recycle-bin work
// to the view's actions.
void BindEntryAndFolderCommands(TMainView& view);

} // namespace sv
