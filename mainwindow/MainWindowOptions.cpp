/*
 * Connects the options dialog to the main window through a host structure of callbacks and a few
 * values read when it is made. The callbacks reach the window's menu, hot keys and top bar at the
 * time they are called, so the window must outlive the host.
 */
#include "mainwindow/MainWindow.h"

#include "mainwindow/HotKeyAction.h"
#include "mainwindow/MainWindowMenu.h"

#include "mainwindow/MainUnit.h"
#include "mainwindow/commands/AddonPages.h"
#include "mainwindow/commands/DeploymentAddresses.h"
#include "services/datamodule/DmStorage.h"
#include "services/desktop/GlobalHotKeys.h"
#include "services/globals/KeyNames.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ProgramTitle.h"
#include "services/neighbours/ServerSession.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/ProgramPolicy.h"
#include "ui/options/OptionsForm.h"

#include <QPixmap>
#include <QScopeGuard>

namespace sv {

TOptionsDialogHost TfrmMain::OptionsDialogHost()
{
    TOptionsDialogHost host;
    host.BrowserActions = [this] { return m_parts.Menu->BrowserActions(); };
    host.Browsers = [] { return BrowserList(); };
    host.BrowsersChanged = [this] { m_parts.Menu->UpdateBrowsers(); };
    // The callback stays empty when there is neither a top bar nor a way to make one, so the
    // dialog can tell that customizing is not possible.
    if (m_services.CustomizingTopBarFactory || m_topBar)
        host.CustomizeTopBar = [this] { CustomizeTopBar(); };
    host.PolicyHook = [] {};
    host.AddonAddresses = {DeploymentAddress(QStringLiteral("AddonFirefox")),
                           DeploymentAddress(QStringLiteral("AddonChrome")),
                           DeploymentAddress(QStringLiteral("AddonEdge"))};
    host.OpenAddonPage = [](int addon, const QString& address) {
        // The add-on number indexes this order, 0 to 2, the same as AddonAddresses above; at()
        // throws for any other number.
        constexpr std::array<TAddonBrowser, 3> browsers{TAddonBrowser::Firefox, TAddonBrowser::Chrome,
                                                        TAddonBrowser::Edge};
        QString errorText;
        if (!OpenAddonPage(BrowserList(), browsers.at(std::size_t(addon)), address, errorText))
            MessageBoxes().ShowMessage(mtWarning, kProgramTitle, errorText);
    };
    host.HotKeyStates = [this] { return m_parts.HotKeys->RegisteredHotKeys(); };
    host.PageImage = [](int image) -> QIcon {
        try {
            return QIcon(QPixmap::fromImage(dmStorage().Images().svgSmall.Image(image)));
        } catch (const std::logic_error&) {
            return {};
        }
    };
    host.Policy = &ProgramPolicy();
    host.ServerClientAvailable = m_services.Server->ClientAvailable();
    return host;
}

// A top bar in use is customized in place and kept. Otherwise one is made for this call only, so
// CustomizeLayout must have finished with the bar when it returns.
void TfrmMain::CustomizeTopBar()
{
    if (m_topBar) {
        m_topBar->CustomizeLayout();
        return;
    }
    if (!m_services.CustomizingTopBarFactory)
        return;
    m_topBar = m_services.CustomizingTopBarFactory();
    // Frees the temporary bar on an exception too; a bar left in m_topBar would look like one in
    // use.
    const auto freed = qScopeGuard([this] { m_topBar.reset(); });
    if (m_topBar)
        m_topBar->CustomizeLayout();
}

} // namespace sv
