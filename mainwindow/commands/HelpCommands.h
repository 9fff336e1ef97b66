#pragma once

#include "mainwindow/commands/CommandGroups.h"

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

namespace sv {

// What the help and add-on commands use of the program around the window; tests pass fakes.
struct THelpServices
{
    // The owner of the About box.
    std::function<QWidget*()> DialogOwner;
    std::function<bool()> RatingPrompt;
    // Opens a web page.
    std::function<void(const QString& address)> OpenAddress;
    // Starts a helper program of the program's folder.
    std::function<void(const QString& program, const QStringList& arguments)> StartProgram;
    // name=path pairs of the installed browsers.
    std::function<QStringList()> BrowserList;
};

// The Help menu: the help pages, the program's pages, the add-ons, the updater and the About box.
class THelpCommands
{
public:
    explicit THelpCommands(THelpServices services);

    // Also hides the commands whose pages the deployment does not name.
    void Bind(const TCommandLookup& command, const QObject& context);

    // Opens the online help page of the active window's help keyword ("welcome" for the main window).
    void AppHelp();

private:
    THelpServices m_services;
};

} // namespace sv
