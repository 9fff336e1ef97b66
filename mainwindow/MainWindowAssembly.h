#pragma once

#include <QString>
#include <memory>

namespace sv {

class ITopBarWindow;
class TfrmMain;
class TMainWindowClipboard;
class TMainWindowCommands;
class TMainWindowHotKeys;
class TMainWindowIdle;
class TMainWindowMenu;
class TMainWindowTray;
class TSubmittedWebForm;
struct TMainWindowServices;

// The window's own state that its parts change with it; the rest they see through its public members.
struct TMainWindowState
{
    // The shown top bar; Lock all hides and frees it, the mode stays.
    std::unique_ptr<ITopBarWindow>& TopBar;
    bool& MinimisedByCommand;
    // The close's tag: kCloseByCommandTag for Exit.
    int& Tag;
    const QString& OpenDialogFolder;
};

// The main window's parts, each with a concern of its own, and its command groups.
struct TMainWindowParts
{
    std::unique_ptr<TMainWindowMenu> Menu;
    std::unique_ptr<TMainWindowClipboard> Clipboard;
    std::unique_ptr<TMainWindowTray> Tray;
    std::unique_ptr<TMainWindowHotKeys> HotKeys;
    std::unique_ptr<TMainWindowIdle> Idle;
    std::unique_ptr<TSubmittedWebForm> WebForms;
    std::unique_ptr<TMainWindowCommands> Commands;

    TMainWindowParts();
    TMainWindowParts(TMainWindowParts&&) noexcept;
    TMainWindowParts& operator=(TMainWindowParts&&) noexcept;
    ~TMainWindowParts();
};

// Makes the parts of the window over its completed services; none of them does anything yet.
TMainWindowParts MakeMainWindowParts(TfrmMain& window, TMainWindowServices& services, TMainWindowState state);

} // namespace sv
