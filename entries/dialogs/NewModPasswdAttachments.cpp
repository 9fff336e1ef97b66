// The Attachments page of the entry dialog, and its commands' binding.
#include "entries/dialogs/NewModPasswdAttachments.h"

#include "ui_NewModPasswd.h"

#include "core/files/CurFile.h"
#include "entries/EntryEditorView.h"
#include "entries/dialogs/NewModPasswd.h"

#include "core/common/Exceptions.h"
#include "core/model/Attachments.h"
#include "core/model/Info2Item.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/EntryFileRows.h"
#include "services/desktop/DesktopWindows.h"
#include "services/erase/SecureErase.h"
#include "services/folders/Paths.h"
#include "services/folders/SafeNames.h"
#include "services/folders/TempFiles.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/launchers/ExecutableTypes.h"
#include "services/launchers/ProcessStarter.h"
#include "services/neighbours/FileViewer.h"
#include "services/warnings/WarningStorage.h"
#include "ui/widgets/TaskDialog.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QSet>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {
namespace {

// Index into WarningStorage().Warnings of the warning shown by acOpenEntryExecute; its FChecked
// remembers that the user switched it off.
constexpr int kOpenWarning = 3;

const QString kServerText = QStringLiteral(
    "Attachments not supported on the Server anymore! Please replace them with the new entry type \"Document\".");
const QString kTooBigText = QStringLiteral("Attachments are deprecated and cannot exceed 250 KB in size. Please use "
                                           "instead of attachments the new entry type \"Document\".");
const QString kUnprotectedText =
    QStringLiteral("Note that the extracted file(s) will remain on the disk in unprotected form!");

// The folder an attachment was recorded in, as a usable path with a trailing delimiter.
QString RecordedFolder(const TAttachment& attachment)
{
    // OriginalPath is kept in the portable form that ExtractTo makes with MakePortablePath, so it
    // has to be resolved before it is used on disk.
    return WithDelimiter(ResolveProgramPath(attachment.OriginalPath));
}

// The place where the file is expected on disk, built from the stored folder and the stored name;
// the file need not exist. ShowAttachmentRow tests this path and acEraseFileExecute deletes it.
QString RecordedPath(const TAttachment& attachment)
{
    return RecordedFolder(attachment) + SafeBaseName(attachment.FileName);
}

// The delete questions: "Delete" and "Do not delete", with an optional check box.
TTaskDialog DeleteQuestion(const QString& title, const QString& text, const QString& checkBox = {})
{
    TTaskDialog dialog;
    dialog.InitTaskDialog();
    dialog.Title = title;
    dialog.Text = text;
    dialog.MainIcon = QMessageBox::Question;
    dialog.CommonButtons = QMessageBox::NoButton;
    dialog.Buttons = {{QStringLiteral("Delete"), TTaskDialog::mrYes},
                      {QStringLiteral("Do not delete"), TTaskDialog::mrNo}};
    // The default is to keep. Both callers go on only with mrYes, so any other result of the
    // dialog deletes nothing.
    dialog.DefaultResult = TTaskDialog::mrNo;
    dialog.VerificationText = checkBox;
    return dialog;
}

// Removes a regular file of the user's; a link, a folder or anything else stays.
void DeleteRegularFile(const QString& path)
{
    struct stat info
    {};
    const QByteArray name = QFile::encodeName(path);
    // lstat looks at the name itself, so a link fails the S_ISREG test below instead of being
    // judged by the file it points to.
    if (::lstat(name.constData(), &info) != 0)
        throw Exception(SystemErrorReason(errno));
    if (!S_ISREG(info.st_mode))
        throw Exception(SysErrorMessage(ERROR_ACCESS_DENIED));
    if (::unlink(name.constData()) != 0)
        throw Exception(SystemErrorReason(errno));
}

// A warning task message with the error as its text and one button.
void ShowTaskMessage(QWidget& owner, const QString& title, const std::exception& error,
                     QMessageBox::StandardButton button)
{
    TTaskDialog message;
    message.InitTaskDialog();
    message.Title = title;
    message.Text = QString::fromUtf8(error.what());
    message.MainIcon = QMessageBox::Warning;
    message.CommonButtons = button;
    EntryDialogTaskDialog(&owner, message);
}

// A new private folder inside the program's temporary folder, left for its caller to remove.
QString NewPrivateFolder()
{
    // QTemporaryDir replaces the XXXXXX with random characters and creates the folder, so opening
    // the same attachment twice gives two separate folders.
    QTemporaryDir folder(GetTempFolder() + QStringLiteral("/att-XXXXXX"));
    if (!folder.isValid())
        throw EFCreateError(folder.path(), folder.errorString());
    // Without this the QTemporaryDir destructor would delete the folder on return, and the caller
    // would get a path that no longer exists.
    folder.setAutoRemove(false);
    return folder.path();
}

// Writes the attachment into a folder under its safe name (or the given one), 0600, refusing a link at the
// target.
QString WriteInto(const TAttachment& attachment, const QString& folder, const QString& name = {})
{
    // A given name is used as it stands, so the caller must have passed it through SafeBaseName
    // already, as DragOutData does.
    const QString target = WithDelimiter(folder) + (name.isEmpty() ? SafeBaseName(attachment.FileName) : name);
    RefuseSymbolicLink(target);
    attachment.SaveToFile(target, TFileAccess::Private);
    return target;
}

// The name itself while the folder holds none like it, else "name (2).ext", "name (3).ext", ...
QString UniqueName(const QString& name, QSet<QString>& taken)
{
    QString unique = name;
    // The search starts at index 1, so a leading dot does not count as the start of an extension:
    // a second ".profile" becomes ".profile (2)". The first later dot splits the name, so a second
    // "a.tar.gz" becomes "a (2).tar.gz".
    const qsizetype dot = name.indexOf(QLatin1Char('.'), 1);
    for (int n = 2; taken.contains(unique); ++n)
        unique = dot < 0 ? QStringLiteral("%1 (%2)").arg(name).arg(n)
                         : QStringLiteral("%1 (%2)%3").arg(name.left(dot)).arg(n).arg(name.mid(dot));
    // Made-up names are registered too. After "a.txt" twice, the set holds "a.txt" and "a
    // (2).txt", so a file really called "a (2).txt" then becomes "a (2) (2).txt".
    taken.insert(unique);
    return unique;
}

// Erases each file of a dragged-out folder, then the folder; what cannot be erased is still removed.
void EraseDragFolder(const QString& folder)
{
    // QDir leaves out hidden files unless asked, and an attachment's name may start with a dot.
    // Such a file would otherwise be removed below without being erased first.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Each file has its own try, so one failure does not keep the others from being erased.
        // The page's destructor runs this as well, and an exception leaving a destructor would end
        // the program.
        try {
            SecureEraseFile(file.filePath(), true);
        } catch (const std::exception&) {
        }
    }
    QDir(folder).removeRecursively();
}

} // namespace

// The window becomes the parent and so deletes the page; window and list are held by reference and
// must stay alive as long as the page is used. Each row leads to an attachment of the dialog's
// copy. The commands take the selected rows, work on those attachments or their files on disk,
// refresh the rows and, where action states may change, call ActionsChanged.
TAttachmentsPage::TAttachmentsPage(QWidget& window, QTreeWidget& list, TAttachmentsHost host)
    : QObject(&window), m_window(window), m_list(list), m_host(std::move(host))
{
    setObjectName(QStringLiteral("AttachmentsPage"));
    m_list.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path on Disk")});
    m_list.setAcceptDrops(true);
    // Mouse and drag events of an item view arrive at its viewport, not at the view itself, so the
    // viewport must accept drops and carry the event filter.
    m_list.viewport()->setAcceptDrops(true);
    m_list.viewport()->installEventFilter(this);
}

// Covers the case where the page goes away without DialogClosed. That method empties
// m_dragFolders, so after it there is nothing left to do here.
TAttachmentsPage::~TAttachmentsPage()
{
    for (const QString& folder : std::as_const(m_dragFolders))
        EraseDragFolder(folder);
}

// The row only points to the attachment, which belongs to the copy's list. The pointer must not be
// used after the attachment has been deleted there.
TAttachment* TAttachmentsPage::RowAttachment(const QTreeWidgetItem& row) const
{
    return filerows::Object<TAttachment>(row);
}

QList<QTreeWidgetItem*> TAttachmentsPage::SelectedRows() const
{
    // In list order, whatever order they were selected in.
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < m_list.topLevelItemCount(); ++i)
        if (m_list.topLevelItem(i)->isSelected())
            rows << m_list.topLevelItem(i);
    return rows;
}

void TAttachmentsPage::FillAttachmentList()
{
    filerows::Refill(m_list, [this] {
        // Rows follow the order of the copy's attachments; without a copy none are added.
        if (TInfo2Item* copy = m_host.Copy())
            for (qsizetype i = 0; i < copy->Attachments().Count(); ++i)
                ShowAttachmentRow(*filerows::Add(m_list, copy->Attachments()[i]));
    });
}

// Works out the whole row anew from the attachment and the disk, so the commands call it again
// after writing or deleting files. Dark blue means that a file lies at the recorded path, red that
// it does not or that no folder is recorded.
void TAttachmentsPage::ShowAttachmentRow(QTreeWidgetItem& row) const
{
    const TAttachment* attachment = RowAttachment(row);
    if (attachment == nullptr)
        return;
    const QString folder = RecordedFolder(*attachment);
    row.setText(0, attachment->FileName);
    row.setText(1, folder);
    // The action states read the row's folder and name.
    row.setData(0, Qt::UserRole, folder);
    row.setData(0, Qt::UserRole + 1, SafeBaseName(attachment->FileName));
    // By name only: the file need not exist.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(attachment->FileName, QMimeDatabase::MatchExtension);
    // The icon theme may lack an icon for the exact type; the generic icon of its family then
    // takes its place.
    row.setIcon(0, QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName())));
    // The empty folder is ruled out first, because the path would then be a bare name and be
    // looked for in the current directory.
    const bool onDisk = !folder.isEmpty() && QFileInfo(RecordedPath(*attachment)).isFile();
    const QBrush colour(onDisk ? QColor(Qt::darkBlue) : QColor(Qt::red));
    row.setForeground(0, colour);
    row.setForeground(1, colour);
}

void TAttachmentsPage::ShowServerRefusal() const
{
    ShowFileWarning(kServerText);
}

// Tests neither read-only nor server state: acAddEntryExecute and AttachmentsDrop do so
// beforehand. They also call ActionsChanged afterwards, so dropping ten files updates the actions
// once and not ten times.
bool TAttachmentsPage::AttachFile(const QString& fileName)
{
    TInfo2Item* copy = m_host.Copy();
    if (copy == nullptr)
        return false;
    TAttachment* attachment = nullptr;
    try {
        // The file is loaded into a local object first. If that throws, the copy has not been
        // touched, and neither an empty attachment nor a row is left behind.
        TAttachment loaded = LoadAttachmentFile(fileName);
        attachment = copy->Attachments().Add();
        *attachment = std::move(loaded);
    } catch (const EAttachmentTooBig&) {
        ShowFileWarning(kTooBigText);
        return false;
    } catch (const std::exception& error) {
        ShowTaskMessage(m_window, QStringLiteral("Error loading attachment."), error, QMessageBox::Ok);
        return false;
    }
    ShowAttachmentRow(*filerows::Add(m_list, attachment));
    return true;
}

void TAttachmentsPage::acAddEntryExecute()
{
    if (m_host.ReadOnly())
        return;
    if (m_host.OnServer()) {
        ShowServerRefusal();
        return;
    }
    const std::optional<TFileChoice> choice = EntryDialogEnvironment().ChooseFile(&m_window, false, {}, {});
    if (choice && !choice->FileName.isEmpty())
        AttachFile(choice->FileName);
    m_host.ActionsChanged();
    m_list.setFocus();
}

void TAttachmentsPage::AttachmentsDrop(const QStringList& fileNames)
{
    if (m_host.ReadOnly())
        return;
    if (m_host.OnServer()) {
        ShowServerRefusal();
        return;
    }
    // Folders and paths that do not exist are passed over without a message. A file that fails to
    // load shows its own error in AttachFile, and the loop goes on with the next.
    for (const QString& name : fileNames)
        if (QFileInfo(name).isFile())
            AttachFile(name);
    m_host.ActionsChanged();
}

void TAttachmentsPage::acDeleteEntryExecute()
{
    const QList<QTreeWidgetItem*> rows = SelectedRows();
    TInfo2Item* copy = m_host.Copy();
    if (rows.isEmpty() || copy == nullptr || m_host.ReadOnly())
        return;
    TTaskDialog question =
        rows.size() == 1
            ? DeleteQuestion(QStringLiteral("Are you sure you want to delete the selected entry?"),
                             QStringLiteral("Attachment \"%1\" will be deleted.").arg(rows.first()->text(0)))
            : DeleteQuestion(QStringLiteral("Are you sure you want to delete the selected entries?"),
                             QStringLiteral("%1 attachments will be deleted.").arg(rows.size()));
    if (EntryDialogTaskDialog(&m_window, question) != TTaskDialog::mrYes)
        return;
    TAttachments& attachments = copy->Attachments();
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        // The row is what leads to the attachment, so the index is found before the row is
        // deleted. It is looked up afresh each time, since every deletion can shift the others.
        // The row goes before its attachment, so no row is left pointing to a deleted one.
        const qsizetype index = attachments.IndexOf(RowAttachment(*rows[i]));
        delete rows[i];
        if (index >= 0)
            attachments.Delete(index);
    }
    m_host.ActionsChanged();
    m_list.setFocus();
}

void TAttachmentsPage::acSaveToFileExecute()
{
    const QList<QTreeWidgetItem*> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    const TAttachment& first = *RowAttachment(*rows.first());
    // Only the first selected attachment is measured, and the note does not stop the extraction.
    // The same attachment supplies the folder suggested below.
    if (first.StoredSize() > kMaxAttachmentFileSize)
        ShowFileWarning(
            QStringLiteral("Note: This attachment is too big. Please use the new type \"Document\" to store this "
                           "file."));
    const QString folder = EntryDialogChooseFolder(&m_window, QStringLiteral("Select folder to save attachments to:"),
                                                   RecordedFolder(first));
    if (!folder.isEmpty())
        ExtractTo(folder);
    // Done even when no folder was chosen, so that the colours match what is on disk now.
    for (QTreeWidgetItem* row : rows)
        ShowAttachmentRow(*row);
    m_host.ActionsChanged();
    m_list.setFocus();
}

void TAttachmentsPage::ExtractTo(const QString& folder)
{
    int saved = 0;
    for (QTreeWidgetItem* row : SelectedRows()) {
        TAttachment& attachment = *RowAttachment(*row);
        const QString target = WithDelimiter(folder) + SafeBaseName(attachment.FileName);
        // exists follows links and reports a link with a missing target as absent, so links are
        // asked about separately. A Yes does not write through a link: WriteInto refuses it, and
        // the error is shown below.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            TTaskDialog question;
            question.InitTaskDialog();
            question.Title = QStringLiteral("Do you want to replace the existing file \"%1\"?").arg(target);
            question.MainIcon = QMessageBox::Question;
            question.CommonButtons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            const int answer = EntryDialogTaskDialog(&m_window, question);
            if (answer == TTaskDialog::mrNo)
                continue;
            // No skips one file, while Cancel, or any other result but Yes, ends the loop. Files
            // already written stay: Cancel at the third of five, after two were saved, still leads
            // to the summary for 2.
            if (answer != TTaskDialog::mrYes)
                break;
        }
        try {
            WriteInto(attachment, folder);
            // Changed only after the write has succeeded, so a failed save keeps the old recorded
            // folder. From here on the row's colour and "Delete from Disk" refer to the new place.
            attachment.OriginalPath = MakePortablePath(WithDelimiter(folder));
            ShowAttachmentRow(*row);
            ++saved;
        } catch (const std::exception& error) {
            ShowFileWarning(QStringLiteral("Error saving attachment.") + QLatin1Char('\n') +
                            QString::fromUtf8(error.what()));
        }
    }
    if (saved == 0)
        return;
    TTaskDialog summary;
    summary.InitTaskDialog();
    summary.Title = QStringLiteral("%1 attachments have been saved on disk.").arg(saved);
    summary.Text = kUnprotectedText;
    summary.CommonButtons = QMessageBox::Ok;
    summary.VerificationText = QStringLiteral("Open containing folder");
    if (EntryDialogTaskDialog(&m_window, summary) == TTaskDialog::mrOk && summary.VerificationChecked)
        OpenWithDesktopHandler(folder);
}

void TAttachmentsPage::acEraseFileExecute()
{
    const QList<QTreeWidgetItem*> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    // The paths are worked out once and match the rows index by index, so the files named in the
    // question are the very ones deleted afterwards.
    QStringList paths;
    for (QTreeWidgetItem* row : rows)
        paths << RecordedPath(*RowAttachment(*row));
    TTaskDialog question =
        DeleteQuestion(QStringLiteral("Are you sure you want to delete the selected file(s) from disk?"),
                       (rows.size() == 1 ? QStringLiteral("File \"%1\" will be deleted.").arg(rows.first()->text(0))
                                         : QStringLiteral("%1 files will be deleted.").arg(rows.size())) +
                           QLatin1Char('\n') + paths.join(QLatin1Char('\n')),
                       QStringLiteral("Erase from disk securely"));
    if (EntryDialogTaskDialog(&m_window, question) != TTaskDialog::mrYes)
        return;
    const bool secure = question.VerificationChecked;
    QStringList erased;
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        try {
            // Without the check box, DeleteRegularFile merely unlinks the name and does not
            // overwrite the content. Either way the attachment itself stays in the entry.
            if (secure)
                SecureEraseFile(paths[i], true);
            else
                DeleteRegularFile(paths[i]);
            // Reached only when nothing was thrown, so the closing message counts and lists just
            // the files that were deleted.
            erased << paths[i];
        } catch (const std::exception& error) {
            ShowFileWarning(QStringLiteral("Error deleting file from disk.") + QLatin1Char('\n') +
                            QString::fromUtf8(error.what()));
        }
    }
    if (!erased.isEmpty())
        MessageBoxes().ShowMessage(mtInformation,
                                   QStringLiteral("%1 files have been deleted from disk.").arg(erased.size()),
                                   erased.join(QLatin1Char('\n')));
    for (QTreeWidgetItem* row : rows)
        ShowAttachmentRow(*row);
    m_host.ActionsChanged();
}

void TAttachmentsPage::acOpenEntryExecute()
{
    const QList<QTreeWidgetItem*> rows = SelectedRows();
    if (rows.size() != 1)
        return;
    const TAttachment& attachment = *RowAttachment(*rows.first());
    try {
        // Always a private copy: a folder named by the database is never written into to open a file.
        const QString folder = NewPrivateFolder();
        TWarningEntry& warning = WarningStorage().Warnings[kOpenWarning];
        if (!warning.FChecked) {
            TTaskDialog dialog;
            dialog.InitTaskDialog();
            dialog.Title = warning.FTitle;
            dialog.Text = QStringLiteral("File \"%1\" will be extracted to:").arg(rows.first()->text(0)) +
                          QLatin1Char('\n') + folder + QStringLiteral("\n\n") + warning.FText;
            dialog.MainIcon = QMessageBox::Warning;
            dialog.CommonButtons = QMessageBox::Ok | QMessageBox::Cancel;
            dialog.VerificationText = QStringLiteral("Do not show this warning again.");
            if (EntryDialogTaskDialog(&m_window, dialog) != TTaskDialog::mrOk) {
                // The folder had to exist before the question, because the question names its
                // path. Declining therefore has to remove it again; it is still empty at this
                // point.
                QDir(folder).removeRecursively();
                return;
            }
            // Stored only after OK. Ticking the box and then cancelling leaves the warning
            // switched on.
            warning.FChecked = dialog.VerificationChecked;
        }
        const QString target = WriteInto(attachment, folder);
        // Noted right after writing and before the checks below, so DialogClosed offers to erase
        // the copy even if it is never handed to a program.
        m_opened << target;
        if (!MayOpenWithHandler(target))
            return;
        // Unlike the icon lookup in ShowAttachmentRow, this may look into the content of the file,
        // which by now exists on disk.
        const QString type = QMimeDatabase().mimeTypeForFile(target).name();
        if (!EntryDialogHasDesktopHandler(type))
            throw Exception(SysErrorMessage(ERROR_NO_ASSOCIATION));
        OpenWithDesktopHandler(target);
    } catch (const std::exception& error) {
        ShowTaskMessage(m_window, QStringLiteral("Error opening the attached file."), error, QMessageBox::Close);
    }
    ShowAttachmentRow(*rows.first());
}

// Hands the attachment object itself to the viewer, so this method extracts no copy and adds
// nothing to m_opened. A double click on a row comes here too.
void TAttachmentsPage::acOpenInternalExecute()
{
    const QList<QTreeWidgetItem*> rows = SelectedRows();
    if (rows.size() != 1)
        return;
    try {
        FileViewer().ShowAttachmentViewer(*RowAttachment(*rows.first()));
    } catch (const std::exception& error) {
        ShowFileWarning(QString::fromUtf8(error.what()));
    }
}

std::unique_ptr<QMimeData> TAttachmentsPage::DragOutData()
{
    const QList<QTreeWidgetItem*> rows = SelectedRows();
    if (rows.isEmpty())
        return nullptr;
    try {
        const QString folder = NewPrivateFolder();
        // Recorded before the first file is written. If a later attachment fails, the files
        // already in the folder are still erased when the dialog closes.
        m_dragFolders << folder;
        QList<QUrl> urls;
        QSet<QString> taken;
        for (QTreeWidgetItem* row : rows) {
            const TAttachment& attachment = *RowAttachment(*row);
            // All files share one folder, and two attachments may have the same name. Two called
            // "a.txt" are written as "a.txt" and "a (2).txt", so neither replaces the other.
            const QString name = UniqueName(SafeBaseName(attachment.FileName), taken);
            urls << QUrl::fromLocalFile(WriteInto(attachment, folder, name));
        }
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QString(), QString::fromUtf8(error.what()));
        return nullptr;
    }
}

void TAttachmentsPage::DialogClosed()
{
    // Copies made for dragging are erased without asking; only those opened with a program are put
    // to the user below.
    for (const QString& folder : std::as_const(m_dragFolders))
        EraseDragFolder(folder);
    m_dragFolders.clear();
    QStringList left;
    for (const QString& file : std::as_const(m_opened))
        if (QFileInfo::exists(file))
            left << file;
    // Emptied before the question, so files the user decides to keep are not asked about again if
    // this runs a second time.
    m_opened.clear();
    if (left.isEmpty())
        return;
    TTaskDialog question;
    question.InitTaskDialog();
    question.Title = QStringLiteral("Erase the opened attachments?");
    question.Text = QStringLiteral("These files were extracted to open them and remain on the disk in unprotected "
                                   "form:\n") +
                    left.join(QLatin1Char('\n'));
    question.MainIcon = QMessageBox::Question;
    question.CommonButtons = QMessageBox::NoButton;
    question.Buttons = {{QStringLiteral("Erase"), TTaskDialog::mrYes}, {QStringLiteral("Keep"), TTaskDialog::mrNo}};
    question.DefaultResult = TTaskDialog::mrYes;
    if (EntryDialogTaskDialog(&m_window, question) != TTaskDialog::mrYes)
        return;
    for (const QString& file : std::as_const(left)) {
        try {
            SecureEraseFile(file, true);
            // rmdir removes only an empty folder. The private folder goes once its single file is
            // erased, but stays if a program has saved something else beside it. When erasing
            // throws, this step is skipped.
            QDir().rmdir(QFileInfo(file).absolutePath());
        } catch (const std::exception& error) {
            ShowFileWarning(QStringLiteral("Error deleting file from disk.") + QLatin1Char('\n') +
                            QString::fromUtf8(error.what()));
        }
    }
}

// Returning true keeps an event from the list; whatever ends in break still reaches it, so
// selecting and scrolling work as usual.
bool TAttachmentsPage::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // source() is null only for drags from another application, so rows dragged out of this
        // list cannot be dropped back and attached again. Moves are answered like the entry, since
        // each move event is accepted or refused on its own.
        if (drag->mimeData()->hasUrls() && !m_host.ReadOnly() && drag->source() == nullptr) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList files;
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
        // A drag of web links passes the test on entry but gives no local files, so it is left
        // unhandled here. Read-only and server state are tested in AttachmentsDrop.
        if (drop->source() == nullptr && !files.isEmpty()) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            AttachmentsDrop(files);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        // Only the starting point is noted. The press goes on to the list, which needs it to
        // select the row.
        if (press->button() == Qt::LeftButton)
            m_pressedAt = press->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        // The drag starts once the pointer has moved far enough, measured as horizontal plus
        // vertical distance. With a start distance of 10, a move from (20, 20) to (24, 27) gives 4
        // + 7 = 11 and starts it; smaller moves stay ordinary clicks.
        if ((move->buttons() & Qt::LeftButton) != 0 && !SelectedRows().isEmpty() &&
            (move->position().toPoint() - m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            if (std::unique_ptr<QMimeData> data = DragOutData()) {
                auto* drag = new QDrag(&m_list);
                // QDrag takes ownership of the data, hence the release. exec returns when the drag
                // ends, but the files stay until the dialog closes, because the receiver may read
                // them later.
                drag->setMimeData(data.release());
                drag->exec(Qt::CopyAction);
            }
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TfrmNewModPasswd::CreateAttachmentActions()
{
    // These functions read the dialog's fields at each call, so the page sees a replaced copy or a
    // changed read-only state without being told. Without a current frame the database counts as
    // not being on the server.
    TAttachmentsHost host{
        [this] { return FTempItem; },
        [this] { return FReadOnly; },
        [this] { return FCurrentFrame != nullptr && FCurrentFrame->CurFile().Location == flDIZServer; },
        [this] { UpdateActions(); },
    };
    m_attachments = new TAttachmentsPage(*this, *ui->lvAttachments, std::move(host));
    TAttachmentsPage* page = m_attachments;
    const auto bind = [this](const char* name, const QString& text, QToolBar* bar, std::function<void()> handler) {
        BindAction(name, text, bar, std::move(handler));
    };
    bind("acAddEntry", QStringLiteral("Add attachment"), ui->ToolBar3, [page] { page->acAddEntryExecute(); });
    bind("acDeleteEntry", QStringLiteral("Delete attachment"), ui->ToolBar3, [page] { page->acDeleteEntryExecute(); });
    bind("acSaveToFile", QStringLiteral("Extract to Disk"), ui->ToolBar3, [page] { page->acSaveToFileExecute(); });
    bind("acEraseFile", QStringLiteral("Delete from Disk"), ui->ToolBar3, [page] { page->acEraseFileExecute(); });
    bind("acOpenEntry", QStringLiteral("Open with default program"), ui->ToolBar9,
         [page] { page->acOpenEntryExecute(); });
    bind("acOpenInternal", QStringLiteral("Open with Internal Viewer"), ui->ToolBar9,
         [page] { page->acOpenInternalExecute(); });
    ui->lvAttachments->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Action looks the commands up by name, so this has to come after the bind calls above.
    ui->lvAttachments->addActions({Action("acOpenEntry"), Action("acOpenInternal")});
    // The page is the context object of the connection, so Qt drops the connection when the page
    // is destroyed and the captured pointer is not used after that.
    connect(ui->lvAttachments, &QTreeWidget::itemDoubleClicked, page, [page] { page->acOpenInternalExecute(); });
}

} // namespace sv
