#pragma once

#include <functional>

class QAction;
class QMenu;
class QObject;

namespace sv {

class TMainView;
class IViewCommandStates;

// Runs a command of the view the way the user starts it: an abort ends it silently, any other error is
// shown. False when it raised.
bool RunViewCommand(const std::function<void()>& command);
// Runs the named view command the way its menu item does, only when it exists and is enabled; true
// when it ran.
bool RunEnabledAction(QObject& view, const char* name);

// Every command of the view, made from the action table, with the handlers that have landed bound to
// them. The main menu and the pop-up menus find them by their object names ("acSaveList", "acModify").
// They are children of the view and go with it.
void CreateDatabaseActions(TMainView& view);

// Binds a handler to the view's command of that name, run through RunViewCommand; from then on the
// command follows its enabling rule. False when the view has no such command.
bool BindViewCommand(TMainView& view, const char* name, std::function<void()> command);
// The same for a command group, which knows the view's action states and widget, never the view.
bool BindViewCommand(IViewCommandStates& states, QObject& context, const char* name, std::function<void()> command);

// The Add command for the database's custom type made from the template of that index; raises as it does.
void AddCustomEntry(TMainView& view, int templateIndex);
// A TAN item of an active-TAN menu chosen: the TAN commands make its TAN the focused entry's active one.
void TANMenuItemClick(TMainView& view, const QAction* item);

} // namespace sv
