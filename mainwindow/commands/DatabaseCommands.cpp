/*
 * Carries out the database commands: open, new, global search and server view. Bind connects each
 * command to its handler, and the handlers reach tabs and wizard through the host, dialog and
 * server through the services. A file chosen in the Open dialog becomes a local file record that
 * the host opens. Errors from opening and creating end in a warning box.
 */
#include "mainwindow/commands/DatabaseCommands.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/ServerSession.h"
#include "services/settings/StorageLocationIds.h"
#include "view/CommandBinding.h"
#include "view/searchdialogs/GlobalSearch.h"
#include "view/searchdialogs/GlobalSearchHost.h"

#include <QStringList>
#include <QWidget>

namespace sv {
namespace {

const QString kOpenFilter =
    QStringLiteral("Sentrova Vault Databases|*.vlte|All Sentrova Vault files|*.vlte;*.vltd;*.vlbk|"
                   "Backup files|*.vlbk|All files|*.*");

// Windows-style "Name|pattern;pattern|…" as Qt's "Name (pattern pattern);;…".
QString QtFilter(const QString& filter)
{
    // Names and patterns alternate, so the loop takes two parts at a time and ignores a last name
    // without a pattern. The second pair of kOpenFilter becomes "All Sentrova Vault files (*.vlte
    // *.vltd *.vlbk)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                   QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}

void ShowError(const QString& text)
{
    MessageBoxes().ShowMessage(mtWarning, QString(), text);
}

} // namespace

TDatabaseCommands::TDatabaseCommands(IDatabaseCommandsHost& host, TDatabaseServices services)
    : m_host(host), m_services(std::move(services))
{
}

void TDatabaseCommands::Bind(const TCommandLookup& command, const QObject& context)
{
    // The handlers capture this object, so it must outlive every use of the commands. Server is
    // used without a null test and must be set before acConnectToServer runs.
    BindCommand(command("acOpenDatabase"), context, [this] { acOpenDatabaseExecute(); });
    BindCommand(command("acNewList"), context, [this] { acNewListExecute(); });
    BindCommand(command("acGlobalSearch"), context, [this] { acGlobalSearchExecute(); });
    BindCommand(command("acConnectToServer"), context, [this] { m_services.Server->ShowServerView(); });
}

void TDatabaseCommands::acGlobalSearchExecute()
{
    // Held here because the search gets only a reference to it.
    const std::unique_ptr<IGlobalSearchHost> host = m_host.MakeGlobalSearchHost();
    ShowGlobalSearch(*host, &m_host.DialogOwner());
}

void TDatabaseCommands::acOpenDatabaseExecute()
{
    // Lasts until the method returns, so it covers the opening of the file as well as the dialog.
    TModalStateGuard modal;
    if (!m_services.OpenDialog)
        return;
    const QString chosen = m_services.OpenDialog(QtFilter(kOpenFilter), m_host.OpenDialogFolder());
    if (chosen.isEmpty())
        return;
    TCurFile record;
    record.FileStorageUUID = kLocalStorageLocationUuid;
    record.Location = flLocal;
    record.DisplayFileName = chosen;
    record.LocalFileName = chosen;
    // EAbort ends the command silently; any other Exception is shown to the user.
    try {
        m_host.OpenFileObject(record);
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        ShowError(error.Message());
    }
}

void TDatabaseCommands::acNewListExecute()
{
    try {
        m_host.CreateNewDatabase(nullptr);
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        ShowError(error.Message());
    }
}

} // namespace sv
