// The document dialog's edit cycle: the content goes to a file that the desktop's program for its type
// opens, and a later change of that file is offered back. Nothing stored is run.
#include "entries/dialogs/DocumentEntry.h"

#include "ui_DocumentEntry.h"

#include "core/common/Exceptions.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/EntryFileRows.h"
#include "services/erase/SecureErase.h"
#include "services/folders/FileInfo.h"
#include "services/folders/Paths.h"
#include "services/folders/TempFiles.h"
#include "services/globals/Globals.h"
#include "services/globals/MessageBoxes.h"
#include "services/launchers/ExecutableTypes.h"
#include "services/launchers/ProcessStarter.h"
#include "services/warnings/WarningStorage.h"
#include "ui/widgets/TaskDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMimeDatabase>
#include <QTimer>

namespace sv {

namespace {

constexpr int kExtractionWarning = 3;
// These two pairs of button results reuse 100 and 101. They cannot clash, because each answer is
// compared only in the method that asked the question.
constexpr int kReplaceButton = 100;
constexpr int kTemporaryButton = 101;
constexpr int kEraseCopyButton = 100;
constexpr int kKeepCopyButton = 101;

// Compares the paths as text after tidying them: "/tmp/a/../b" and "/tmp/b/" both end up as
// "/tmp/b/". Links are not resolved, so two routes to one folder count as different.
bool SameFolder(const QString& a, const QString& b)
{
    return WithDelimiter(QDir::cleanPath(a)) == WithDelimiter(QDir::cleanPath(b));
}

} // namespace

int& DocumentEditQuietMs()
{
    // Handed out by reference so that a caller can change it. EditedFileChanged reads it at each
    // restart of the timer, so a new value counts from the next change on.
    static int quiet = 1000;
    return quiet;
}

// Chooses where the document is written. The temporary folder is the fallback when the typed
// folder is empty, does not resolve or is not an existing folder. When the replace question is
// left without a choice, cancelled is set and the result is empty, so the caller must test the
// flag before using the folder.
QString TfrmDocumentEntry::EditTargetFolder(bool& cancelled)
{
    cancelled = false;
    const QString temporary = GetTempFolder();
    const QString typed = ui->edtDefaultFolder->text();
    QString folder = typed.isEmpty() ? QString() : ResolveProgramPath(typed);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return temporary;
    folder = WithDelimiter(QDir::cleanPath(folder));
    if (SameFolder(folder, temporary))
        return temporary;
    // Drops any folder part of the description: "../notes/a.txt" gives "a.txt", placed directly in
    // the chosen folder.
    const QString name = QFileInfo(ui->edtDescription->text()).fileName();
    const QString path = folder + name;
    if (QFileInfo::exists(path)) {
        TTaskDialog question;
        question.InitTaskDialog();
        question.Title = QStringLiteral("File \"%1\" exists in the original location.").arg(name);
        question.Text = QStringLiteral("Do you want to replace the existing file or open the document in the "
                                       "temporary folder?") +
                        QStringLiteral("\n\n") + path;
        question.MainIcon = QMessageBox::Warning;
        question.CommonButtons = QMessageBox::NoButton;
        question.Buttons = {{QStringLiteral("Replace/Overwrite"), kReplaceButton},
                            {QStringLiteral("Temporary"), kTemporaryButton},
                            {QStringLiteral("Cancel"), TTaskDialog::mrCancel}};
        question.DefaultResult = kTemporaryButton;
        const int answer = EntryDialogTaskDialog(this, question);
        // The check mark of the extraction warning is not consulted on this path: the question has
        // just shown the full path of the file to be replaced.
        if (answer == kReplaceButton)
            return folder;
        if (answer == kTemporaryButton)
            return temporary;
        cancelled = true;
        return {};
    }
    // A folder from the database is written into only while the warning that names it is shown.
    if (WarningStorage().Warnings[kExtractionWarning].FChecked)
        return temporary;
    return folder;
}

// Shows the extraction warning with the target folder unless it has been switched off, in which
// case the answer is true at once. False means that nothing may be written.
bool TfrmDocumentEntry::ConfirmExtraction(const QString& folder)
{
    TWarningEntry& warning = WarningStorage().Warnings[kExtractionWarning];
    if (warning.FChecked)
        return true;
    TTaskDialog dialog;
    dialog.InitTaskDialog();
    dialog.Title = warning.FTitle;
    dialog.Text =
        QStringLiteral("File \"%1\" will be extracted to:").arg(QFileInfo(ui->edtDescription->text()).fileName()) +
        QLatin1Char('\n') + folder + QStringLiteral("\n\n") + warning.FText;
    dialog.MainIcon = QMessageBox::Warning;
    dialog.CommonButtons = QMessageBox::Ok | QMessageBox::Cancel;
    dialog.VerificationText = QStringLiteral("Do not show this warning again.");
    dialog.VerificationChecked = false;
    if (EntryDialogTaskDialog(this, dialog) != TTaskDialog::mrOk)
        return false;
    // Stored only after OK, so ticking the box and then cancelling keeps the warning. Once it is
    // stored, EditTargetFolder no longer picks a typed folder that does not hold the file yet.
    warning.FChecked = dialog.VerificationChecked;
    return true;
}

// Writes the content out, has it opened and leaves the watching to OpenEditedFile. EAbort ends the
// attempt silently, while other standard exceptions are shown; the actions are refreshed in both
// cases.
void TfrmDocumentEntry::OpenwithDefaultProgram1Click()
{
    if (FDataStream == nullptr || FDataStream->empty())
        return;
    try {
        bool cancelled = false;
        const QString folder = EditTargetFolder(cancelled);
        if (cancelled || !ConfirmExtraction(folder))
            return;
        QString name = QFileInfo(ui->edtDescription->text()).fileName();
        // Without a name the path would be the folder itself.
        if (name.isEmpty())
            name = QStringLiteral("document");
        const QString path = folder + name;
        if (!QDir().mkpath(folder))
            throw EFCreateError(folder, QStringLiteral("The folder cannot be created."));
        SaveContentToFile(path);
        // Only copies in the temporary folder are listed for erasing at the close; a file written
        // to the user's own folder stays there. Opening the document twice lists its path once.
        if (SameFolder(folder, GetTempFolder()) && !m_temporaryFiles.contains(path))
            m_temporaryFiles << path;
        // Taken after the write and before a program gets the file, so that EditedFileQuiet, which
        // looks for a later stamp, does not mistake the dialog's own write for an edit.
        FEditTime = GetFileTimeStamp(path);
        OpenEditedFile(path);
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        TTaskDialog message;
        message.InitTaskDialog();
        message.Title = QStringLiteral("Error opening the document.");
        message.Text = QString::fromUtf8(error.what());
        message.MainIcon = QMessageBox::Warning;
        message.CommonButtons = QMessageBox::Close;
        EntryDialogTaskDialog(this, message);
    }
    UpdateActions();
}

// Starts the watch only when a program was started or the user was offered a choice of one. In the
// other cases the written file remains, but its changes are not followed.
void TfrmDocumentEntry::OpenEditedFile(const QString& path)
{
    if (!MayOpenWithHandler(path))
        return;
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    const bool opened = EntryDialogHasDesktopHandler(type) && OpenWithDesktopHandler(path);
    // Without a handler the desktop may still let the user pick a program.
    if (!opened && !EntryDialogOfferOpenWith(this, path)) {
        MessageBoxes().ShowMessage(mtWarning, QString(),
                                   QStringLiteral("No program is set up to open files of this type. The document "
                                                  "has been saved as:") +
                                       QLatin1Char('\n') + path);
        return;
    }
    WatchEditedFile(path);
}

void TfrmDocumentEntry::WatchEditedFile(const QString& path)
{
    // An earlier cycle ends first, so that one file at a time is watched, even when the document
    // is opened again.
    StopEditCycle();
    m_editPath = path;
    m_watcher = std::make_unique<QFileSystemWatcher>();
    m_watcher->addPath(path);
    // The folder is watched as well: when an editor replaces the file, the watch on the file
    // itself is lost and only the folder still reports the new one.
    m_watcher->addPath(QFileInfo(path).absolutePath());
    // Owned by the watcher, so the timer goes with it and StopEditCycle only has to forget the
    // pointer.
    m_quiet = new QTimer(m_watcher.get());
    m_quiet->setSingleShot(true);
    connect(m_quiet, &QTimer::timeout, this, [this] { EditedFileQuiet(); });
    connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, this, [this] { EditedFileChanged(); });
    connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, [this] { EditedFileChanged(); });
    FEditStarted = true;
}

void TfrmDocumentEntry::EditedFileChanged()
{
    if (!m_watcher)
        return;
    // Editors that save by replacing the file drop the watch on the old one.
    if (!m_watcher->files().contains(m_editPath) && QFileInfo::exists(m_editPath))
        m_watcher->addPath(m_editPath);
    // Starting a running timer begins its wait again. With 1000 ms and changes at 0, 400 and 900
    // ms, it fires once, at 1900 ms, when the editor has finished writing.
    m_quiet->start(DocumentEditQuietMs());
}

// Decides whether the quiet file really changed and offers to take it back into memory. The stored
// document is not touched here.
void TfrmDocumentEntry::EditedFileQuiet()
{
    if (m_closing || !FEditStarted || !QFileInfo::exists(m_editPath))
        return;
    const TDateTime stamp = GetFileTimeStamp(m_editPath);
    // The folder watch also reports changes to neighbouring files; an unchanged stamp filters
    // those out.
    if (stamp <= FEditTime)
        return;
    // Moved forward before the question, so a No is final for this change and only a later save
    // asks again.
    FEditTime = stamp;
    TTaskDialog question;
    question.InitTaskDialog();
    question.Text = QStringLiteral("The file \"%1\" on disk has been modified. Do you want to update it in the "
                                   "database?")
                        .arg(ui->edtDescription->text());
    question.MainIcon = QMessageBox::Question;
    question.CommonButtons = QMessageBox::Yes | QMessageBox::No;
    // The dialog may have begun to close while the question was open, hence the second look at
    // m_closing.
    if (EntryDialogTaskDialog(this, question) != TTaskDialog::mrYes || m_closing || FReadOnly)
        return;
    try {
        LoadFileContent(m_editPath);
        TakeFileProperties(m_editPath, false);
        ShowFileInfo();
        // Reached only when both the content and the properties were taken, since a failure in
        // either leaves through the handlers.
        FModified = true;
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QString(), QString::fromUtf8(error.what()));
    }
}

// Ends the watch and may be called when none is running. Clearing the flag makes a timeout that
// still arrives return early in EditedFileQuiet.
void TfrmDocumentEntry::StopEditCycle()
{
    FEditStarted = false;
    m_quiet = nullptr;
    // Later: this may run inside one of the watcher's or the timer's own signals.
    if (m_watcher)
        m_watcher.release()->deleteLater();
}

void TfrmDocumentEntry::OfferTemporaryFilesErase()
{
    QStringList left;
    for (const QString& path : std::as_const(m_temporaryFiles))
        if (QFileInfo::exists(path))
            left << path;
    // Emptied before the question, so the same copies are not offered a second time.
    m_temporaryFiles.clear();
    if (left.isEmpty())
        return;
    // The automatic lock asks nothing: the copies go with the lock.
    bool erase = ClosingModalDialogs();
    if (!erase) {
        TTaskDialog question;
        question.InitTaskDialog();
        question.Title = QStringLiteral("The document remains on the disk in unprotected form.");
        question.Text = left.join(QLatin1Char('\n'));
        question.MainIcon = QMessageBox::Warning;
        question.CommonButtons = QMessageBox::NoButton;
        question.Buttons = {{QStringLiteral("Erase"), kEraseCopyButton}, {QStringLiteral("Keep"), kKeepCopyButton}};
        question.DefaultResult = kEraseCopyButton;
        // Any answer other than Erase, including closing the question, keeps the copies.
        erase = EntryDialogTaskDialog(this, question) == kEraseCopyButton;
    }
    if (!erase)
        return;
    // Each file has its own handler, so one that cannot be erased does not stop the rest. During
    // the automatic lock the failure is not shown, as a message would wait for an answer.
    for (const QString& path : std::as_const(left)) {
        try {
            SecureEraseFile(path, true);
        } catch (const std::exception& error) {
            if (!ClosingModalDialogs())
                MessageBoxes().ShowMessage(mtWarning, QString(), QString::fromUtf8(error.what()));
        }
    }
}

void TfrmDocumentEntry::done(int result)
{
    // The cleanup runs once even if done is entered again. The flag is set first, because the
    // erase question handles events and a late change must not raise the update question.
    if (!m_closing) {
        m_closing = true;
        StopEditCycle();
        OfferTemporaryFilesErase();
    }
    QDialog::done(result);
}

} // namespace sv
