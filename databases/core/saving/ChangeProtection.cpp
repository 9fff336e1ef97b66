/*
 * Puts an open database under a new key and key derivation without risking the file it already
 * has. CommitNewProtection changes the database in memory first, builds the document from it on
 * the calling thread, then hands copies to a TProtectionJob whose Run works in the background on a
 * temporary file. A scope guard takes the changes in memory back unless that job reports the file
 * replaced. The dialog slot and the step hook are function-local statics that callers swap through
 * the Set functions.
 */
#include "databases/core/saving/ChangeProtection.h"

#include "core/common/Exceptions.h"
#include "core/document/BuiltDocument.h"
#include "core/files/FileLock.h"
#include "core/files/PassFileIO.h"
#include "core/model/MPHistoryItems.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/TemporaryFile.h"
#include "platform/Slot.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/texts/FormatText.h"
#include "services/work/BackgroundWork.h"

#include <QFile>
#include <QScopeGuard>

namespace sv {
namespace {

TProtectionStepHook& StepHook()
{
    static TProtectionStepHook hook;
    return hook;
}

// A hook that throws unwinds the commit from that point like a real failure. Most steps are
// reported from the worker, so the hook must not be swapped while a commit runs.
void Reached(TProtectionStep step)
{
    if (StepHook())
        StepHook()(step);
}

// The database fields that the header takes from the protection; kept to be put back on failure.
struct TProtectionFields
{
    TAuthenticationType AuthType;
    TEncryptionType EncType;
    TKDFType KDFType;
    qint32 KDFIterations;
    quint32 KDFMemoryCost;
    quint32 KDFTimeCost;
    quint32 KDFParallelism;
    QString KDFSecret;
    QString RpId;
    QString CredId;
    quint32 Transports;
    QString Comments;
    QString Hint;

    // Both Of functions fill the struct by position, so their lists must follow the order of the
    // fields above. Neighbours of one type, such as KDFMemoryCost and KDFTimeCost, would swap
    // without a compile error. A new field has to be added to both and to ApplyTo.
    static TProtectionFields Of(const TPassFile& db)
    {
        return {db.AuthType,    db.EncType,        db.KDFType,   db.KDFIterations, db.KDFMemoryCost,
                db.KDFTimeCost, db.KDFParallelism, db.KDFSecret, db.RpId,          db.CredId,
                db.Transports,  db.Comments,       db.Hint};
    }
    static TProtectionFields Of(const TProtectionChange& change)
    {
        const TCurFile& f = change.NewFile;
        return {f.AuthType,  f.EncType, f.KDFType, f.KDFIterations, f.KDFMemoryCost, f.KDFTimeCost, f.KDFParallelism,
                f.KDFSecret, f.RpId,    f.CredId,  f.Transports,    change.Comments, change.Hint};
    }
    void ApplyTo(TPassFile& db) const
    {
        db.AuthType = AuthType;
        db.EncType = EncType;
        db.KDFType = KDFType;
        db.KDFIterations = KDFIterations;
        db.KDFMemoryCost = KDFMemoryCost;
        db.KDFTimeCost = KDFTimeCost;
        db.KDFParallelism = KDFParallelism;
        db.KDFSecret = KDFSecret;
        db.RpId = RpId;
        db.CredId = CredId;
        db.Transports = Transports;
        db.Comments = Comments;
        db.Hint = Hint;
    }
};

// Holds its own copies of the records and the built document, so the worker never reaches into the
// open database.
struct TProtectionJob
{
    TCurFile OldFile;
    TCurFile NewFile;
    TBuiltDocument Document;
    TDocumentWriter Write;
    TReencryptStep Step;

    // False when cancelled.
    bool Run() const
    {
        const QString target = OldFile.LocalFileName;
        // Declared before the temporary file, so the lock is released only after that object is
        // gone.
        const TTargetLock lock(target);
        const mode_t mode = ReplacementMode(target);
        TTemporaryFile temporary(target);
        if (OldFile.FileType == ftVLTE) {
            // The container is written by path from here on, through the copied record that names
            // the temporary file; the handle is no longer needed.
            temporary.CloseHandle();
            TCurFile into = NewFile;
            into.LocalFileName = temporary.Path();
            QString errorText;
            // The database member goes into the same archive, which is then written once.
            std::exception_ptr memberFailure;
            // Keeps the exception of the member's writer as it was, whatever
            // ReencryptContainerDocuments makes of it on the way out.
            const auto writeDatabase = [&](QIODevice& member) {
                try {
                    Reached(TProtectionStep::DocumentsReencrypted);
                    Write(member, Document, NewFile.Key);
                } catch (...) {
                    memberFailure = std::current_exception();
                    throw;
                }
            };
            bool written = false;
            try {
                written = ReencryptContainerDocuments(OldFile, into, errorText, Step, writeDatabase);
            } catch (...) {
                if (!memberFailure)
                    throw;
            }
            // Also covers a call that returned normally although the member's writer had thrown:
            // the first cause is what gets raised.
            if (memberFailure)
                std::rethrow_exception(memberFailure);
            // False with no text means the user cancelled; false with a text is a failure and is
            // raised.
            if (!written) {
                if (errorText.isEmpty())
                    return false;
                throw ESVException(errorText);
            }
        } else {
            QFile file;
            // The temporary file object still owns the handle, so QFile must not close it.
            if (!file.open(temporary.Handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
                throw EWriteError();
            Write(file, Document, NewFile.Key);
            // QFile buffers its writes: without this flush a failed write would go unnoticed, and
            // the check below would read an incomplete file.
            if (!file.flush())
                throw EWriteError();
            temporary.CloseHandle();
        }
        // The loads that follow are made only for what they raise; their result is dropped.
        Reached(TProtectionStep::DatabaseWritten);
        // Nothing replaces the database file that the new key does not open.
        if (OldFile.FileType == ftVLTE)
            LoadPassFileFromContainer(temporary.Path(), NewFile.Key);
        else
            LoadPassFileFromFile(temporary.Path(), NewFile.Key);
        Reached(TProtectionStep::Verified);
        temporary.ReplaceTarget(target, mode);
        return true;
    }
};

// A key file alone records the empty password too, so that the history shows when the change was made.
void RecordInHistory(TMPHistoryItems& history, const TWipingString& password, int limit)
{
    if (!password.IsEmpty()) {
        history.AddNew(password, limit);
        return;
    }
    auto item = std::make_unique<TMPHistoryItem>();
    item->Hash = TMPHistoryItems::GetHash(u"");
    item->Created = Now();
    history.Append(std::move(item));
    // Entries go from the front while the new one sits at the end. With a limit of 3 and 4
    // entries, one is deleted; with 0, even the entry just added goes. The max turns a negative
    // limit into 0, since the count could never drop to it and the loop would not end.
    while (history.Count() > std::max(limit, 0))
        history.Delete(0);
}

class TUnavailableChangeProtectionDialog : public IChangeProtectionDialog
{
public:
    bool Execute(QWidget*, TPassFile&, const TCurFile&, TProtectionChange&) override
    {
        ShowFeatureNotAvailable();
        return false;
    }
};

TSlot<IChangeProtectionDialog>& ChangeProtectionDialog()
{
    static TSlot<IChangeProtectionDialog> dialog{std::in_place_type<TUnavailableChangeProtectionDialog>};
    return dialog;
}

} // namespace

bool ExecuteChangeProtection(QWidget* owner, TPassFile& database, const TCurFile& curFile, TProtectionChange& change)
{
    return ChangeProtectionDialog().Get().Execute(owner, database, curFile, change);
}

std::unique_ptr<IChangeProtectionDialog> SetChangeProtectionDialog(std::unique_ptr<IChangeProtectionDialog> dialog)
{
    return ChangeProtectionDialog().Set(std::move(dialog));
}

bool TDatabasePasswordHistory::ContainsPassword(QStringView password) const
{
    return m_database.MPHistoryItems().FindByHash(TMPHistoryItems::GetHash(password)) != nullptr;
}

// No value when the history is empty, so the age is asked for only when there is an entry.
std::optional<TDateTime> TDatabasePasswordHistory::LastChange() const
{
    if (m_database.MPHistoryItems().Count() == 0)
        return std::nullopt;
    return m_database.MPHistoryItems().GetPassAge();
}

TProtectionStepHook SetProtectionStepHook(TProtectionStepHook hook)
{
    // After the swap the parameter holds the previous hook, which the caller can set again later.
    std::swap(StepHook(), hook);
    return hook;
}

bool CommitNewProtection(TCurFile& curFile, TPassFile& database, const TProtectionChange& change,
                         const TReencryptStep& step)
{
    if (curFile.FileType != ftVLTD && curFile.FileType != ftVLTE)
        throw ESVException(SysErrorMessage(ERROR_INVALID_DATA));
    const TModalStateGuard modal;

    // The document is built with the new protection in its header and the new password in its
    // history; the database gets its own values back unless the new file is in place.
    const TProtectionFields before = TProtectionFields::Of(database);
    TMPHistoryItems history;
    history.Assign(database.MPHistoryItems());
    bool replaced = false;
    // Runs on every way out, whether by cancel or exception; it must stand before the first change
    // to the database.
    const auto restore = qScopeGuard([&] {
        if (replaced)
            return;
        before.ApplyTo(database);
        database.MPHistoryItems().Assign(history);
    });
    TProtectionFields::Of(change).ApplyTo(database);
    RecordInHistory(database.MPHistoryItems(), change.NewPassword, change.HistoryLimit);

    // Names, file type and salt come from the current record, whatever the change carries in them:
    // the same file is rewritten in place.
    TCurFile newFile = change.NewFile;
    newFile.DisplayFileName = curFile.DisplayFileName;
    newFile.LocalFileName = curFile.LocalFileName;
    newFile.RemoteFileName = curFile.RemoteFileName;
    newFile.FileType = curFile.FileType;
    newFile.KDFSalt = curFile.KDFSalt;
    TProtectionJob job{curFile, newFile, database.BuildDocument(true), CurrentDocumentWriter(), step};
    bool written = false;
    // The lambda may capture locals by reference because the call returns only when the job has
    // ended.
    RunInBackground([&] { written = job.Run(); }, false);
    if (!written)
        return false;
    // Set before anything else can throw: the file on disk already needs the new key, so putting
    // the old values back now would make the database disagree with it.
    replaced = true;
    curFile = newFile;
    Reached(TProtectionStep::Replaced);
    RemoveLeftoverTemporaryFiles(curFile.LocalFileName);
    try {
        UploadDatabaseFile(curFile);
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, FormatText(kCannotSaveTitle, {curFile.DisplayFileName}),
                                   ExceptionText(error));
    }
    return true;
}

} // namespace sv
