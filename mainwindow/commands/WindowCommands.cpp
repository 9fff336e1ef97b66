/*
 * Carries out the window commands: locking, exit, restore and minimise go straight to the host,
 * while a mode change is also stored in the options and saved. Opening an address in a chosen
 * browser joins two lists by one index, the host's browser actions and the name=path rows of the
 * browser list, so both must keep the same order.
 */
#include "mainwindow/commands/WindowCommands.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Item.h"
#include "services/browsers/Browsers.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/neighbours/BrowserIntegration.h"
#include "services/options/OptionsStore.h"
#include "services/options/ProgramOptions.h"
#include "view/CommandBinding.h"

#include <QAction>

namespace sv {

TWindowCommands::TWindowCommands(IWindowCommandsHost& host, std::function<QStringList()> browserList)
    : m_host(host), m_browserList(std::move(browserList))
{
}

void TWindowCommands::Bind(const TCommandLookup& command, const QObject& context)
{
    BindCommand(command("acLockAll"), context, [this] { acLockAllExecute(); });
    BindCommand(command("acExit"), context, [this] { m_host.CloseByExitCommand(); });
    BindCommand(command("acRestore"), context, [this] { m_host.Restore(); });
    BindCommand(command("acMinimize"), context, [this] { m_host.Minimise(); });
    for (const auto& [name, mode] :
         {std::pair{"acExpertMode", 0}, std::pair{"acBeginnerMode", 1}, std::pair{"acCustomMode", 2}}) {
        // The mode is copied into each handler, because the loop variable is gone by the time the
        // command runs.
        BindCommand(command(name), context, [this, mode = mode] {
            ProgramOptions.Mode = mode;
            m_host.ApplyMode();
            SaveProgramSettings(dmStorage().SettingsFile());
        });
    }
}

void TWindowCommands::acLockAllExecute()
{
    m_host.LockAll();
}

void TWindowCommands::aclBrowsersExecute(int index)
{
    const std::vector<QAction*>& browserActions = m_host.BrowserActions();
    if (index < 0 || index >= int(browserActions.size()))
        return;
    TInfo2Item* entry = m_host.ActiveEntry();
    if (!entry || entry->GetURL().isEmpty())
        return;
    // An index past the end of the list yields an empty row and so an empty browser path.
    const QString row = m_browserList().value(index);
    const qsizetype equals = row.indexOf(QLatin1Char('='));
    // Only the first "=" separates, so the path may hold others: "abc=/opt/abc" has it at 3, and
    // the path starts at 4.
    const QString browser = equals < 0 ? QString() : row.mid(equals + 1);
    QString errorText;
    try {
        // The use is recorded before the browser is started, so it counts even when opening fails.
        m_host.UseItem(entry);
        if (!OpenURLInBrowser(entry, browser, errorText))
            MessageBoxes().ShowMessage(mtWarning, browserActions[std::size_t(index)]->text(), errorText);
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, browserActions[std::size_t(index)]->text(), ExceptionText(error));
    }
}

} // namespace sv
