#include "view/ViewHost.h"

#include "databases/saving/Backups.h"
#include "platform/Slot.h"
#include "view/MainView.h"
#include "view/commands/CommandBindings.h"

#include <QDir>
#include <QFileDialog>

namespace sv {

namespace {

TSlot<IViewHost>& InstalledHost()
{
    static TSlot<IViewHost> host{std::in_place_type<IViewHost>};
    return host;
}

} // namespace

void IViewHost::ShowDatabaseProperties(TMainView& view)
{
    RunDatabaseProperties(view, 6);
}

QString IViewHost::AskSaveAsFileName(TMainView& view, const QString& folder, const QString& proposed,
                                     const QString& filters, QString& selectedFilter)
{
    return QFileDialog::getSaveFileName(&view, QStringLiteral("Save Database as"), QDir(folder).filePath(proposed),
                                        filters, &selectedFilter);
}

void IViewHost::RunBackupCommand(TMainView& view)
{
    view.acBackupExecute(false);
}

bool IViewHost::CreateDatabaseBackup(const TCurFile& file, TPassFile& database)
{
    QString errorText;
    QString fileName = file.LocalFileName;
    return sv::CreateDatabaseBackup(database, errorText, fileName, true, [this] { return Now(); });
}

IViewHost& ViewHost()
{
    return InstalledHost().Get();
}

std::unique_ptr<IViewHost> SetViewHost(std::unique_ptr<IViewHost> host)
{
    return InstalledHost().Set(std::move(host));
}

} // namespace sv
