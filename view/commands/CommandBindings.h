#pragma once

namespace sv {

class TMainView;

// Binds the commands on entries and folders of the copy, paste, order, navigation and recycle-bin work
// to the view's actions.
void BindEntryAndFolderCommands(TMainView& view);

enum class TPasswordTool { PartialPassword, CleanUp, SecurityCheck };
// Opens a password tool on the view; a tool that changed the database marks it modified.
void RunPasswordTool(TMainView& view, TPasswordTool tool);

} // namespace sv
