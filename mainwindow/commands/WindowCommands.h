#pragma once

#include "mainwindow/commands/CommandGroups.h"

#include <QStringList>
#include <functional>
#include <vector>

class QObject;

namespace sv {

class TInfo2Item;

// What the window commands use of the main window: its states, its modes and the current view's entry.
class IWindowCommandsHost
{
public:
    virtual ~IWindowCommandsHost() = default;
    // Lock all as the user asks for it.
    virtual void LockAll() = 0;
    // Ends the program as the Exit command does: it closes even when closing would minimise.
    virtual void CloseByExitCommand() = 0;
    virtual void Restore() = 0;
    virtual void Minimise() = 0;
    virtual void ApplyMode() = 0;
    // The current view's active entry; none without a view.
    virtual TInfo2Item* ActiveEntry() = 0;
    // The current view records that the entry was used.
    virtual void UseItem(TInfo2Item* entry) = 0;
    // The "Open URL with" commands, one per browser of the list.
    virtual const std::vector<QAction*>& BrowserActions() const = 0;
};

// Lock all, the window's states and Exit, the modes, and opening an entry's address in a chosen browser.
class TWindowCommands
{
public:
    // browserList: name=path pairs of the installed browsers.
    TWindowCommands(IWindowCommandsHost& host, std::function<QStringList()> browserList);

    void Bind(const TCommandLookup& command, const QObject& context);

    void acLockAllExecute();
    void aclBrowsersExecute(int index);

private:
    IWindowCommandsHost& m_host;
    std::function<QStringList()> m_browserList;
};

} // namespace sv
