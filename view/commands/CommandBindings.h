#pragma once

class QMenu;

namespace sv {

class TInfo2Item;
class TMainView;

// Binds the commands on entries and folders of the copy, paste, order, navigation and recycle-bin work
// to the view's actions.
void BindEntryAndFolderCommands(TMainView& view);

// Binds the commands on the database as a whole: Refresh, Properties, import, export, print,
// synchronisation, the sharing commands, the top bar and the search commands.
void BindDatabaseCommands(TMainView& view);
// The database properties on a start page (0 General, 1 Content, 4 Backup, 6 Security), with what a
// confirmed dialog changes in the view.
void RunDatabaseProperties(TMainView& view, int startPage);

// The insert-data menu of an entry: its user name, password, one-time code and fields, each value
// protected in its item's hint. False (and empty) for folders, information and encrypted-file entries.
bool FillInsertDataMenu(QMenu& menu, const TInfo2Item& entry);

enum class TPasswordTool { PartialPassword, CleanUp, SecurityCheck, DuplicateSearch };
// Opens a password tool on the view; a tool that changed the database marks it modified.
void RunPasswordTool(TMainView& view, TPasswordTool tool);

} // namespace sv
