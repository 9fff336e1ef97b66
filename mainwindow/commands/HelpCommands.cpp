/*
 * Connects the help commands to their actions: online help, About box, feedback, data folder,
 * updater, web pages and extension stores. Bind reads the web and store addresses once, shows them
 * as status tips and hides commands without one. The handlers work through the functions in
 * THelpServices, most of which may be unset. AppHelp chooses its page from the active window.
 */
#include "mainwindow/commands/HelpCommands.h"

#include "mainwindow/commands/AboutBox.h"
#include "mainwindow/commands/AddonPages.h"
#include "mainwindow/commands/DeploymentAddresses.h"
#include "services/folders/DataFolder.h"
#include "services/folders/ProgramFolder.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ProgramTitle.h"
#include "services/options/ProgramOptions.h"
#include "view/CommandBinding.h"

#include <QAction>
#include <QApplication>
#include <QUrl>
#include <QWidget>

#include <tuple>

namespace sv {

THelpCommands::THelpCommands(THelpServices services) : m_services(std::move(services)) {}

void THelpCommands::Bind(const TCommandLookup& command, const QObject& context)
{
    // Captures its references for the length of Bind only; the handlers passed in must not hold
    // them.
    const auto on = [&command, &context](const char* name, std::function<void()> handler) {
        BindCommand(command(name), context, std::move(handler));
    };
    on("acHelpContents", [this] { AppHelp(); });
    on("acAbout", [this] { ShowAboutDialog(m_services.DialogOwner ? m_services.DialogOwner() : nullptr); });
    on("acFeedback", [this] {
        if (m_services.RatingPrompt)
            m_services.RatingPrompt();
    });
    on("acConfigDirectory", [this] {
        // As a file URL the folder can go through the same service as web addresses.
        if (m_services.OpenAddress)
            m_services.OpenAddress(QUrl::fromLocalFile(DataFolder).toString());
    });
    on("acUpdateManager", [this] {
        // Tested at each click, so an updater installed or removed while the program runs is
        // noticed.
        if (UpdaterInstalled() && m_services.StartProgram)
            m_services.StartProgram(UpdaterFile(), {});
    });
    for (const auto& [name, key] : {std::pair{"acPDOnline", "HomePage"}, std::pair{"acSupport", "OnlineSupport"}}) {
        // The lookup must know these names, as the result is used without a null test.
        QAction* item = command(name);
        const QString address = DeploymentAddress(QString::fromLatin1(key));
        item->setStatusTip(address);
        if (address.isEmpty())
            SetUnavailable(item);
        // The address is copied into the handler, so a later change of the deployment file does
        // not reach it.
        on(name, [this, address] {
            if (m_services.OpenAddress)
                m_services.OpenAddress(address);
        });
    }
    for (const auto& [name, key, browser] : {std::tuple{"miFirefox", "AddonFirefox", TAddonBrowser::Firefox},
                                             std::tuple{"miChrome", "AddonChrome", TAddonBrowser::Chrome},
                                             std::tuple{"miEdge", "AddonEdge", TAddonBrowser::Edge}}) {
        QAction* item = command(name);
        const QString address = DeploymentAddress(QString::fromLatin1(key));
        item->setStatusTip(address);
        if (address.isEmpty())
            SetUnavailable(item);
        // BrowserList is called at the click and so gives the list of that moment; unlike the
        // other services it must be set. The browser is captured with an initialiser because C++17
        // cannot capture a structured binding by its name alone.
        on(name, [this, address, browser = browser] {
            QString errorText;
            if (!OpenAddonPage(m_services.BrowserList(), browser, address, errorText))
                MessageBoxes().ShowMessage(mtWarning, kProgramTitle, errorText);
        });
    }
    // The add-on menu goes when none of its items is left.
    if (!command("miFirefox")->isVisible() && !command("miChrome")->isVisible() && !command("miEdge")->isVisible())
        SetUnavailable(command("acAddons"));
}

void THelpCommands::AppHelp()
{
    // A window names its help page in the property "HelpKeyword". With no active window, or none
    // set there, the welcome page opens.
    const QWidget* active = QApplication::activeWindow();
    QString keyword = active ? active->property("HelpKeyword").toString() : QString();
    if (keyword.isEmpty())
        keyword = QStringLiteral("welcome");
    const QString address =
        HelpPageAddress(DeploymentAddress(QStringLiteral("HelpPages")), keyword, ProgramOptions.Language);
    // The address is empty when the deployment sets no "HelpPages"; the command then does nothing.
    if (!address.isEmpty() && m_services.OpenAddress)
        m_services.OpenAddress(address);
}

} // namespace sv
