#include "view/commands/DatabaseCommands.h"

#include "view/ViewCommandStates.h"
#include "view/ViewDatabase.h"
#include "view/ViewHost.h"
#include "view/ViewSaving.h"
#include "view/ViewSelection.h"
#include "view/commands/CopyPasteCommands.h"

#include "core/common/Exceptions.h"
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
#include <QWidget>

namespace sv {

namespace {

const QString kContainerFilter = QStringLiteral("VLTE Database (*.vlte)");
const QString kPlainFilter = QStringLiteral("VLTD Database (*.vltd)");
const QString kAllFilter = QStringLiteral("All Files (*.*)");

} // namespace

bool TViewDatabaseCommands::acSaveListExecute()
{
    TPassFile* database = m_database.WorkingFile();
    if (SavingDatabase || database == nullptr)
        return false;
    try {
        dmStorage().CheckPolicy(database, rights::Save, SilentSave);
    } catch (const EAbort&) {
        return false;
    }
    const bool saved = SaveWorkingFile();
    if (saved && !m_host.IsTerminating() && ProgramOptions.BackuponSave)
        m_saving.RunBackupCommand();
    return saved;
}

bool TViewDatabaseCommands::SaveWorkingFile()
{
    // The document is taken from the database before the save returns to the event loop; a change
    // that arrives while the file is written is not in it and keeps the database modified.
    const quint64 changesBefore = m_saving.ChangeCount();
    // Save is enabled only while a save is not running and changes wait: its state follows every save's
    // end, failed or not, as it follows every change.
    const auto updateSave = qScopeGuard([this] { m_states.RequestUpdate(); });
    TCurFile& file = m_database.CurFile();
    if (!SaveDatabaseToLocation(file.DisplayFileName, file, *m_database.WorkingFile()))
        return false;
    if (m_saving.ChangeCount() == changesBefore && m_database.WorkingFile()) {
        m_saving.MarkSaved();
        m_copyPaste.ForgetMovedEntries();
    }
    // A save that works again ends the waiting after failed automatic saves.
    m_saving.ResetAutoSaveDelay();
    PostMessage(&m_owner, WM_UPDATE_STATUS);
    // Save as may have given the database another file.
    m_saving.UpdateParentCaption();
    return true;
}

void TViewDatabaseCommands::acSaveListAsExecute()
{
    TPassFile* database = m_database.WorkingFile();
    if (database == nullptr || m_database.ViewLocked() || m_host.TopBar() != nullptr)
        return;
    const TModalStateGuard modal;
    dmStorage().CheckPolicy(database, rights::Save, false);
    TCurFile& file = m_database.CurFile();
    const QString passwords = ResolveProgramPath(ExpandEnvironmentPath(ProgramOptions.Passwords));
    const bool plain = file.FileType == ftVLTD;
    const QString extension = plain ? QStringLiteral(".vltd") : QStringLiteral(".vlte");
    QString filter = plain ? kPlainFilter : kContainerFilter;
    const QString proposed =
        QFileInfo(file.LocalFileName.isEmpty() ? file.DisplayFileName : file.LocalFileName).completeBaseName() +
        extension;
    QString chosen = m_saving.AskSaveAsFileName(
        passwords, proposed, QStringList{kContainerFilter, kPlainFilter, kAllFilter}.join(QStringLiteral(";;")),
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
        m_saving.RunBackupCommand();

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
    m_saving.MarkSaved();
    m_selection.RefreshCurrentView();
    PostMessage(&m_owner, WM_UPDATE_STATUS);
    m_saving.UpdateParentCaption();
    ProgramOptions.LastFile = file.DisplayFileName;
    m_host.AddToMRUList(file);
}

} // namespace sv
