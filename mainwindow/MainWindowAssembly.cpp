/*
 * Builds the window's parts and wires them to it with small callbacks, so that a part needs no
 * knowledge of the whole window. Each callback asks the window when it is called, which lets the
 * parts be made before the views and the top bar exist. The order of creation matters: the tray
 * uses the menu, the idle part uses the tray, and the command groups use the menu, the idle part
 * and the hot keys.
 */
#include "mainwindow/MainWindowAssembly.h"

#include "mainwindow/HotKeyAction.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/MainWindowClipboard.h"
#include "mainwindow/MainWindowIdle.h"
#include "mainwindow/MainWindowMenu.h"
#include "mainwindow/MainWindowTray.h"
#include "mainwindow/SubmittedWebForm.h"

#include "services/globals/WindowMessages.h"
#include "ui/base/OwnerDrawnTabs.h"

#include <cstdint>

namespace sv {

// The special members are defaulted here, where the parts' types are complete; the header only
// declares those types, and a unique_ptr cannot destroy an incomplete one.
TMainWindowParts::TMainWindowParts() = default;
TMainWindowParts::TMainWindowParts(TMainWindowParts&&) noexcept = default;
TMainWindowParts& TMainWindowParts::operator=(TMainWindowParts&&) noexcept = default;
TMainWindowParts::~TMainWindowParts() = default;

TMainWindowParts MakeMainWindowParts(TfrmMain& window, TMainWindowServices& services, TMainWindowState state)
{
    // The lambdas copy this pointer, so they stay valid after the function returns, as long as the
    // window lives.
    TfrmMain* frm = &window;
    TMainWindowParts parts;
    const auto currentView = [frm] { return frm->CurrentView(); };
    const auto appException = [frm](const std::exception& error) { frm->AppException(error); };
    parts.Menu = std::make_unique<TMainWindowMenu>(
        TMenuWindow{window, currentView,
                    [frm] {
                        std::vector<IDatabaseView*> views;
                        // Home at index 0 is left out, and so is a tab without a view. With Home
                        // and two database tabs the list has two entries.
                        for (int i = 1; i < frm->PageControl1()->count(); ++i)
                            if (IDatabaseView* view = frm->ViewOfTab(i))
                                views.push_back(view);
                        return views;
                    },
                    // The command groups are made last; a browser's command runs after the window is complete.
                    [frm](int index) { frm->Parts().Commands->Window().aclBrowsersExecute(index); },
                    [frm] { frm->LoadSharedTexts(); }});
    // This refers to the menu object, not to parts.Menu. Returning or moving the parts moves only
    // the pointers, so the references kept by the tray and the commands stay valid.
    TMainWindowMenu& menu = *parts.Menu;
    parts.Clipboard = std::make_unique<TMainWindowClipboard>(currentView);
    // The tray's commands are rows of the window's table, made with its menus before the icon.
    parts.Tray = std::make_unique<TMainWindowTray>(
        TTrayWindow{[&menu](const char* name) { return menu.Command(QString::fromLatin1(name)); },
                    [frm] { frm->Restore(); }, [frm] { frm->activateWindow(); },
                    [frm] { return frm->isVisible() && !frm->isMinimized(); }, currentView, services.TrayAvailable});
    // A key press is posted to the window with its id as the parameter, so the action is not
    // carried out inside the callback itself.
    parts.HotKeys = std::make_unique<TMainWindowHotKeys>(THotKeyWindow{
        [frm] { return frm->IsTerminating(); }, [frm] { return frm->MinimisedByCommand(); }, [frm] { frm->Restore(); },
        [frm] { frm->Minimise(); }, [frm] { frm->NormalMode(); }, [frm] { frm->TopBarMode(); },
        [frm](int id) { PostMessage(frm, WM_HOTKEY_ACTION, std::uintptr_t(id)); }, currentView, appException,
        services.HotKeyDesktop, services.HotKeyRegistrar});
    TMainWindowTray& tray = *parts.Tray;
    // TopBar and MinimisedByCommand are passed as the window's own fields, so what the idle part
    // changes there the window sees at once.
    parts.Idle = std::make_unique<TMainWindowIdle>(
        TIdleWindow{window, [frm] { return frm->PageControl1(); }, [frm](int index) { return frm->ViewOfTab(index); },
                    currentView, [frm] { frm->PageControl1Change(); }, [frm] { frm->Restore(); },
                    [frm] { frm->Minimise(); }, state.TopBar, state.MinimisedByCommand,
                    [&tray] { return tray.TrayAvailable(); }, services.Server, [frm] { return frm->SessionEvents(); },
                    [frm](int action) { PostMessage(frm, WM_IDLE_ACTION, std::uintptr_t(action)); }},
        services.MachineIdle);
    parts.WebForms = std::make_unique<TSubmittedWebForm>(
        TWebFormWindow{currentView, [frm] { PostMessage(frm, WM_ADD_WEBFORM); }, appException});
    // Made last, because it needs references to three finished parts.
    parts.Commands = std::make_unique<TMainWindowCommands>(window, services, menu, *parts.Idle, *parts.HotKeys, state);
    return parts;
}

} // namespace sv
