/*
 * Writes numbered backups of the open database and changes the way the database is protected. Both
 * commands leave early when no database is open, and both treat an EAbort from a policy check as a
 * quiet refusal. The change of protection runs from a dialog through a worker that writes the new
 * file, with progress reported back through queued calls to the view. State shared with those
 * calls outlives the command, because some of them can arrive after it has returned. The modified
 * flags are cleared only if nothing was edited in the meantime.
 */
#include "view/MainView.h"
#include "view/ViewChanges.h"

#include "view/ViewHost.h"

#include "core/common/Exceptions.h"
#include "core/model/AccessRights.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/Backups.h"
#include "databases/core/saving/ChangeProtection.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/Paths.h"
#include "services/folders/UserFolders.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/WindowMessages.h"
#include "services/notify/Toast.h"
#include "services/options/OptionsStore.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/ProgramPolicy.h"
#include "services/texts/FormatText.h"

#include <QPointer>

#include <atomic>
#include <memory>

namespace sv {
namespace {

const QString kDirError = QStringLiteral("Directory %s does not exist!");
const QString kNoBackup = QStringLiteral("Could not create backup file!");
const QString kBackupCreated = QStringLiteral("Backup file created.");
const QString kErrorSaving = QStringLiteral("Error saving the database.");
const QString kIdentifierKeyNotice = QStringLiteral(
    "The key of this database rests on identifiers that others can know, not on a secret of yours. Change its "
    "protection to a primary password?\n\nYes opens the change of protection now.");
const QString kChangingProtection = QStringLiteral("Changing the database protection...");

// Expands the environment variables first and resolves the result second, so the resolving step
// sees the real folder text.
QString NumberedBackupFolder()
{
    return ResolveProgramPath(ExpandEnvironmentPath(ProgramOptions.Backups));
}

} // namespace

void TMainView::acBackupExecute(bool chosen)
{
    // A backup the user chose is ignored while the host has a top bar; one that was not chosen
    // goes on regardless.
    if (!FWorkingFile || (chosen && m_host->TopBar()))
        return;
    try {
        // Passes true where acSaveListExecute passes SilentSave, so the check is made as for a
        // silent save.
        dmStorage().CheckPolicy(FWorkingFile.get(), rights::Save, true);
    } catch (const EAbort&) {
        return;
    }
    // The options always name a folder once they are loaded; before that there is nowhere to write.
    if (ProgramOptions.Backups.trimmed().isEmpty())
        return;
    const QString folder = NumberedBackupFolder();
    if (folder.isEmpty() || !ForcePrivateDirectories(folder)) {
        m_host->ShowWarning(FormatText(kDirError, {folder}) + QStringLiteral("\r\r") + kNoBackup);
        return;
    }
    QString written;
    try {
        written =
            WriteNumberedBackup(FCurFile, *FWorkingFile, folder, ProgramOptions.NumberOfBackups, chosen || FModified);
    } catch (const std::exception& error) {
        m_host->ShowWarning(kNoBackup + QStringLiteral("\r\n") + ExceptionText(error));
        return;
    }
    // An empty name means that no file was reported. Unchosen backups show no notice even when
    // they succeed, though their failures still warn.
    if (chosen && !written.isEmpty())
        ShowToastNotification(kBackupCreated + QStringLiteral("\r\n") + written);
}

void TMainView::ShowIdentifierKeyNotice()
{
    if (!FWorkingFile || IsLocked)
        return;
    if (MessageBoxes().AskWarningQuestion(QString(), kIdentifierKeyNotice))
        acChangeListAccessKeyExecute();
}

void TMainView::acChangeListAccessKeyExecute()
{
    if (!FWorkingFile || IsLocked || (FCurFile.FileType != ftVLTD && FCurFile.FileType != ftVLTE))
        return;
    // Lives until the method returns, so it covers the dialog, the writing and the error message.
    // The automatic save skips its ticks while IsInModalState() holds.
    const TModalStateGuard modal;
    // Only a database that already has a password needs this check, which gets the password
    // history to judge by.
    if (FCurFile.AuthType == atPasswordOnly || FCurFile.AuthType == atPasswordAndExtKey) {
        const TDatabasePasswordHistory history(*FWorkingFile);
        try {
            ProgramPolicy().CheckFeature(kFeatureChangeSignIn, {{}, &history});
        } catch (const EAbort&) {
            return;
        }
    }
    TProtectionChange change;
    if (!ExecuteChangeProtection(this, *FWorkingFile, FCurFile, change))
        return;
    ProgramOptions.LastAuthType = change.NewFile.AuthType;
    try {
        SaveProgramSettings(dmStorage().SettingsFile());
    } catch (const std::exception&) {
        // The settings file only remembers the last choice; the change itself goes on.
    }

    // The worker reports each document; the progress window lives on this thread, and its Cancel stops the
    // worker before anything is replaced.
    struct TShared
    {
        std::atomic<bool> Cancelled{false};
        bool Shown = false;
        bool Done = false;
    };
    // Held by shared pointer because queued calls may still run after this method has left its
    // scope. Cancelled is atomic since it is written on the view's thread and read by the worker;
    // Shown and Done stay on the view's thread.
    const auto shared = std::make_shared<TShared>();
    QPointer<TMainView> self(this);
    const auto step = [shared, self](qsizetype index, qsizetype count, const QString& member) {
        QMetaObject::invokeMethod(
            self.data(),
            [shared, self, index, count, member] {
                // Reports still queued when the work ends must not open the progress window again.
                if (!self || shared->Done)
                    return;
                if (!shared->Shown) {
                    self->Host().ShowProgress(kChangingProtection, static_cast<int>(count));
                    shared->Shown = true;
                }
                if (self->Host().StepProgress(kChangingProtection, member, static_cast<int>(index)))
                    shared->Cancelled = true;
            },
            Qt::QueuedConnection);
        // The queued call has usually not run yet, so a Cancel is seen by a later step: the worker
        // may report another document or two before it stops.
        return !shared->Cancelled.load();
    };
    // Must be read before the commit. If the count is 7 here and an edit makes it 8 during the
    // writing, the flags below are left alone and the edit is still saved later.
    const quint64 changesBefore = m_changes->ChangeCount();
    bool committed = false;
    try {
        committed = CommitNewProtection(FCurFile, *FWorkingFile, change, step);
    } catch (const std::exception& error) {
        shared->Done = true;
        if (shared->Shown)
            m_host->HideProgress();
        MessageBoxes().ShowMessage(mtError, QString(), kErrorSaving + u'\n' + ExceptionText(error));
        return;
    }
    shared->Done = true;
    if (shared->Shown)
        m_host->HideProgress();
    // Ending without a commit is no error, so there is no message and the modified flags keep
    // their values.
    if (!committed)
        return;
    // The new file holds the database as it is now.
    if (m_changes->ChangeCount() == changesBefore) {
        FModified = false;
        FWorkingFile->Modified = false;
    }
    PostMessage(this, WM_UPDATE_STATUS);
}

} // namespace sv
