/*
 * Holds ready-made answers that a host can give to some of its view hooks: they forward to the
 * view's database commands, open Qt's save dialog or write a silent backup, and keep no state
 * between calls.
 */
#include "view/ViewHost.h"

#include "databases/core/saving/Backups.h"
#include "view/MainView.h"
#include "view/commands/DatabaseCommands.h"
#include "view/commands/ViewCommands.h"

#include <QDir>
#include <QFileDialog>

namespace sv {

void ShowViewDatabaseProperties(TMainView& view)
{
    view.Commands().Database().RunDatabaseProperties(6);
}

QString AskViewSaveAsFileName(TMainView& view, const QString& folder, const QString& proposed, const QString& filters,
                              QString& selectedFilter)
{
    // filePath joins a relative name to the folder but returns an absolute one unchanged.
    return QFileDialog::getSaveFileName(&view, QStringLiteral("Save Database as"), QDir(folder).filePath(proposed),
                                        filters, &selectedFilter);
}

void RunViewBackupCommand(TMainView& view)
{
    view.Commands().Database().acBackupExecute(false);
}

bool CreateSilentDatabaseBackup(const TCurFile& file, TPassFile& database, const std::function<TDateTime()>& now)
{
    // The error text is dropped here, so callers learn of a failure only from the result.
    QString errorText;
    QString fileName = file.LocalFileName;
    return sv::CreateDatabaseBackup(database, errorText, fileName, true, now);
}

} // namespace sv
