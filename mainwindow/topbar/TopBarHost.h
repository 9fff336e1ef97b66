#pragma once

#include "mainwindow/topbar/TopBarNavigationHost.h"

#include <QString>

namespace sv {

class IDatabaseView;
class TSVIniFile;

// What the top bar uses of the main window.
class ITopBarHost : public ITopBarNavigationHost
{
public:
    virtual ~ITopBarHost() = default;
    // The view of the front database tab, or none.
    virtual IDatabaseView* ActiveView() const = 0;
    // Runs a command of the main window ("acGlobalSearch", "acOptions", "acLockAll").
    virtual void RunCommand(const QString& name) = 0;
    // Leaves top-bar mode (which frees the bar).
    virtual void NormalMode() = 0;
    virtual void SelectHomeTab() = 0;
    virtual void MinimizeApplication() = 0;
    // Ends the program through the main window's close.
    virtual void CloseMainWindow() = 0;
    // The automation server's connected clients.
    virtual int AutomationClients() const = 0;
    virtual TSVIniFile& Settings() = 0;
};

} // namespace sv
