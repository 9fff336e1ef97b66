#include "view/MainView.h"

#include "view/ViewActionStates.h"
#include "view/ViewAutoSave.h"
#include "view/ViewChanges.h"
#include "view/ViewHost.h"
#include "view/commands/CopyPasteCommands.h"
#include "view/commands/ViewCommands.h"

#include "core/common/Exceptions.h"
#include "core/model/AccessRights.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/SaveDatabase.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/WindowMessages.h"
#include "services/options/ProgramOptions.h"

#include <QScopeGuard>

namespace sv {
namespace {

} // namespace

bool TMainView::acSaveListExecute()
{
    if (SavingDatabase || !FWorkingFile)
        return false;
    try {
        dmStorage().CheckPolicy(FWorkingFile.get(), rights::Save, SilentSave);
    } catch (const EAbort&) {
        return false;
    }
    const bool saved = SaveWorkingFile();
    if (saved && !m_host->IsTerminating() && ProgramOptions.BackuponSave)
        m_host->RunBackupCommand(*this);
    return saved;
}

bool TMainView::SaveWorkingFile()
{
    // The document is taken from the database before the save returns to the event loop; a change
    // that arrives while the file is written is not in it and keeps the database modified.
    const quint64 changesBefore = m_changes->ChangeCount();
    // Save is enabled only while a save is not running and changes wait: its state follows every save's
    // end, failed or not, as it follows every change.
    const auto updateSave = qScopeGuard([this] { ActionStates().RequestUpdate(); });
    if (!SaveDatabaseToLocation(FCurFile.DisplayFileName, FCurFile, *FWorkingFile))
        return false;
    if (m_changes->ChangeCount() == changesBefore && FWorkingFile) {
        FModified = false;
        FWorkingFile->Modified = false;
        m_commands->CopyPaste().ForgetMovedEntries();
    }
    // A save that works again ends the waiting after failed automatic saves.
    AutoSave().ResetAutoSaveDelay();
    PostMessage(this, WM_UPDATE_STATUS);
    // Save as may have given the database another file.
    UpdateParentCaption();
    return true;
}

} // namespace sv
