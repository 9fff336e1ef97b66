#include "view/commands/CommandBindings.h"

#include "view/MainView.h"
#include "view/ViewHost.h"
#include "view/lists/ViewLists.h"

#include "core/model/AccessRights.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/SaveDatabase.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/Paths.h"
#include "services/folders/TempFiles.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/WindowMessages.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/FormatText.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace sv {

namespace {

const QString kContainerFilter = QStringLiteral("VLTE Database (*.vlte)");
const QString kPlainFilter = QStringLiteral("VLTD Database (*.vltd)");
const QString kAllFilter = QStringLiteral("All Files (*.*)");

} // namespace

void acSaveListAsExecute(TMainView& view)
{
    TPassFile* database = view.WorkingFile();
    if (database == nullptr || view.IsLocked || view.Host().TopBar() != nullptr)
        return;
    const TModalStateGuard modal;
    dmStorage().CheckPolicy(database, rights::Save, false);
    TCurFile& file = view.CurFile();
    const QString passwords = ResolveProgramPath(ExpandEnvironmentPath(ProgramOptions.Passwords));
    const bool plain = file.FileType == ftVLTD;
    const QString extension = plain ? QStringLiteral(".vltd") : QStringLiteral(".vlte");
    QString filter = plain ? kPlainFilter : kContainerFilter;
    const QString proposed =
        QFileInfo(file.LocalFileName.isEmpty() ? file.DisplayFileName : file.LocalFileName).completeBaseName() +
        extension;
    QString chosen = view.Host().AskSaveAsFileName(
        view, passwords, proposed, QStringList{kContainerFilter, kPlainFilter, kAllFilter}.join(QStringLiteral(";;")),
        filter);
    if (chosen.isEmpty())
        return;
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += filter == kContainerFilter ? QStringLiteral(".vlte")
                  : filter == kPlainFilter   ? QStringLiteral(".vltd")
                                             : extension;
    chosen = QFileInfo(chosen).absoluteFilePath();

    // Nothing is written to a folder the user cannot write to.
    QString errorText;
    if (!CanWriteToFolder(chosen, errorText)) {
        MessageBoxes().ShowMessage(mtWarning, FormatText(kCannotSaveTitle, {chosen}), errorText);
        return;
    }
    if (ProgramOptions.BackuponSave)
        view.Host().RunBackupCommand(view);

    // A failed save leaves the database where it was; the save re-targets the record only on its way.
    const TCurFile before = file;
    if (filter == kContainerFilter)
        file.FileType = ftVLTE;
    else if (filter == kPlainFilter)
        file.FileType = ftVLTD;
    bool saved = false;
    {
        SaveAsLocalFile = true;
        const auto cleared = qScopeGuard([] { SaveAsLocalFile = false; });
        saved = SaveDatabaseToLocation(chosen, file, *database);
    }
    if (!saved) {
        file = before;
        return;
    }
    view.FModified = false;
    database->Modified = false;
    view.Lists().RefreshCurrentView();
    PostMessage(&view, WM_UPDATE_STATUS);
    view.UpdateParentCaption();
    ProgramOptions.LastFile = file.DisplayFileName;
    view.Host().AddToMRUList(file);
}

} // namespace sv
