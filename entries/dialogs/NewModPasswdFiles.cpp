// The Files page of the entry dialog, and its commands' binding.
#include "entries/dialogs/NewModPasswdFiles.h"

#include "ui_NewModPasswd.h"

#include "core/model/Info2Item.h"
#include "core/model/PswFields.h"
#include "databases/items/MassAccessGuard.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/EntryFileRows.h"
#include "entries/dialogs/NewModPasswd.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/ProgramFolder.h"
#include "services/folders/SafeNames.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/launchers/ProcessStarter.h"
#include "services/texts/DateTexts.h"
#include "ui/widgets/TaskDialog.h"

#include "core/common/DateTimes.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QToolBar>
#include <QTreeWidget>

namespace sv {
namespace {

// Shows an entry's encrypted files as rows of a tree, and adds, removes and opens them. Each row
// holds a pointer to a field of the dialog's working copy, so the list must be refilled when those
// fields are replaced, and a field may go only together with its row. Adding and deleting change
// the copy alone, then tell the dialog to refresh its actions. Opening turns the record into a
// full path and either refuses it, runs it after a question, or hands it to the file-tools
// program. CreateFileActions connects all this to the toolbar and to double clicks.
const QString kNotAvailable = QStringLiteral("N/A");

// The record's file: its safe name in its folder; none unless the folder is a full path, so that no record
// names a file relative to wherever the program runs, nor one that looks like an option.
QString RecordPath(const TPswField& field)
{
    // A record with the folder "/home/u/" and the name "a.vlfe" leads to "/home/u/a.vlfe", while
    // the folder "docs" gives an empty path, which callers treat as a missing file.
    const QString folder = field.GetValue();
    if (!QDir::isAbsolutePath(folder))
        return {};
    return WithDelimiter(folder) + SafeBaseName(field.Name);
}

// The record as the user recorded it, for messages about a record that leads nowhere.
QString RecordText(const TPswField& field)
{
    return WithDelimiter(field.GetValue()) + field.Name;
}

// A program named by a database is run only when the user says so, seeing its full path.
bool ConfirmRun(QWidget& owner, const QString& path)
{
    TTaskDialog question;
    question.InitTaskDialog();
    question.Title = QStringLiteral("Do you want to run this program?");
    question.Text = QStringLiteral("The self-decrypting archive \"%1\" is a program and will be run.").arg(path);
    question.MainIcon = QMessageBox::Warning;
    question.CommonButtons = QMessageBox::Yes | QMessageBox::No;
    // No is the default answer, so pressing Enter without reading does not start the program.
    question.DefaultResult = TTaskDialog::mrNo;
    return EntryDialogTaskDialog(&owner, question) == TTaskDialog::mrYes;
}

} // namespace

// The window becomes the QObject parent and so owns the page; window and list are kept as
// references and must live as long as the page is used.
TEncryptedFilesPage::TEncryptedFilesPage(QWidget& window, QTreeWidget& list, TEncryptedFilesHost host)
    : QObject(&window), m_window(window), m_list(list), m_host(std::move(host))
{
    setObjectName(QStringLiteral("EncryptedFilesPage"));
    m_list.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path on Disk"), QStringLiteral("Last modified"),
                            QStringLiteral("Size")});
}

TPswField* TEncryptedFilesPage::RowField(const QTreeWidgetItem& row) const
{
    return filerows::Object<TPswField>(row);
}

// The row keeps the field's address, not a copy of it, so the field must stay in place while the
// row exists.
QTreeWidgetItem* TEncryptedFilesPage::AddRow(TPswField& field)
{
    QTreeWidgetItem* row = filerows::Add(m_list, &field);
    ShowEncryptedFileRow(*row);
    return row;
}

// Without a copy the list is refilled with nothing and ends up empty.
void TEncryptedFilesPage::FillEncryptedFilesList()
{
    filerows::Refill(m_list, [this] {
        if (TInfo2Item* copy = m_host.Copy())
            for (TPswField& field : copy->GetFields())
                AddRow(field);
    });
}

void TEncryptedFilesPage::ShowEncryptedFileRow(QTreeWidgetItem& row) const
{
    const TPswField* field = RowField(row);
    if (field == nullptr)
        return;
    const QString path = RecordPath(*field);
    row.setText(0, field->Name);
    row.setText(1, field->GetValue());
    // The type comes from the name's extension alone, so a file that is missing or unreadable
    // still gets its icon.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(field->Name, QMimeDatabase::MatchExtension);
    row.setIcon(0, QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName())));
    const QFileInfo info(path);
    // A folder at that path does not count as the file. QFileInfo follows symbolic links, so a
    // link whose target is gone counts as missing too.
    const bool exists = !path.isEmpty() && !field->Name.isEmpty() && info.exists() && !info.isDir();
    row.setText(2, exists ? DateTimeToStr(FromQDateTime(info.lastModified())) : kNotAvailable);
    row.setText(3, exists ? dmStorage().BytesToString(info.size()) : kNotAvailable);
    const QPalette palette = m_list.palette();
    // Rows of missing files are drawn in the placeholder colour, so they stand out without being
    // removed.
    const QBrush colour = palette.brush(exists ? QPalette::WindowText : QPalette::PlaceholderText);
    for (int column = 0; column < 4; ++column)
        row.setForeground(column, colour);
}

void TEncryptedFilesPage::acEncFileAddExecute()
{
    TInfo2Item* copy = m_host.Copy();
    if (copy == nullptr || m_host.ReadOnly())
        return;
    const std::optional<TFileChoice> choice = EntryDialogEnvironment().ChooseFile(
        &m_window, false,
        QStringLiteral("Encrypted Files (*.vlfe *.vlfz);;Self-Decrypting Files (*.run *.exe);;All Files (*)"), {});
    // A cancelled choice leaves the copy and the list as they were.
    if (!choice || choice->FileName.isEmpty())
        return;
    const QFileInfo info(choice->FileName);
    TPswField* field = copy->GetFields().Add();
    // The choice is split in two: "/home/u/a.vlfe" is stored as the name "a.vlfe" and the value
    // "/home/u/", the form RecordPath joins again.
    field->Name = info.fileName();
    field->SetValue(info.absolutePath() + QLatin1Char('/'));
    m_list.setCurrentItem(AddRow(*field));
    m_host.ActionsChanged();
}

void TEncryptedFilesPage::acEncFileDeleteExecute()
{
    QTreeWidgetItem* row = m_list.currentItem();
    TInfo2Item* copy = m_host.Copy();
    // A tree can have a current row that is not selected, so both are asked for; otherwise a row
    // the user sees unmarked could be deleted.
    if (row == nullptr || !row->isSelected() || copy == nullptr || m_host.ReadOnly())
        return;
    TPswFields& fields = copy->GetFields();
    // The field is found by its address, not its name, so of two records with the same file name
    // just the chosen one goes.
    for (qsizetype i = 0; i < fields.Count(); ++i)
        if (fields[i] == RowField(*row)) {
            // The row goes first, so that no row ever points to a deleted field. The loop must
            // then stop, since its condition reads the row.
            delete row;
            fields.Delete(i);
            break;
        }
    m_host.ActionsChanged();
}

void TEncryptedFilesPage::acEncFileDecryptExecute()
{
    // Just the first selected row is opened, also when a double click brought us here.
    const QList<QTreeWidgetItem*> selected = m_list.selectedItems();
    if (selected.isEmpty())
        return;
    const TPswField& field = *RowField(*selected.first());
    const QString path = RecordPath(field);
    // The entry counts as last used even when the file turns out to be missing or is refused
    // below. The real entry is passed because the copy ends with the dialog.
    SetLastUsedItem(m_host.RealItem(), field.Name);
    // With no usable path the suffix comes from the recorded name, so "a.EXE" in a relative folder
    // still gets the message about Windows programs rather than "file not found".
    const QString suffix = QFileInfo(path.isEmpty() ? field.Name : path).suffix().toLower();
    if (suffix == QLatin1String("exe")) {
        ShowFileWarning(
            QStringLiteral("This self-decrypting archive is a Windows program and cannot be opened on this system."));
        return;
    }
    if (path.isEmpty()) {
        ShowFileWarning(SysErrorMessage(ERROR_FILE_NOT_FOUND) + QLatin1Char('\n') + RecordText(field));
        return;
    }
    if (suffix == QLatin1String("run")) {
        // The Linux archive runs itself, but only as the plain executable file it was written as.
        const QFileInfo archive(path);
        // QFileInfo::isFile looks through a symbolic link at its target, so links need their own
        // test.
        if (archive.isSymLink() || !archive.isFile() || !archive.isExecutable()) {
            ShowFileWarning(SysErrorMessage(ERROR_ACCESS_DENIED) + QLatin1Char('\n') + path);
            return;
        }
        // The question comes after the checks, so the user is asked just about a file that can be
        // started.
        if (!ConfirmRun(m_window, path))
            return;
        if (!ProcessStarter().StartDetached(path, {}))
            ShowFileWarning(SysErrorMessage(ERROR_ACCESS_DENIED) + QLatin1Char('\n') + path);
        return;
    }
    // The tool is taken from the program's own folder, not searched for in PATH.
    const QString tools = QDir(ProgramFolder()).filePath(QStringLiteral("svFileTools"));
    if (!QFileInfo(tools).isFile()) {
        ShowFileWarning(SysErrorMessage(ERROR_FILE_NOT_FOUND) + QLatin1Char('\n') + tools);
        return;
    }
    // A full path, which the file-tools program never takes for one of its command words.
    if (!ProcessStarter().StartDetached(tools, {path}))
        ShowFileWarning(SysErrorMessage(ERROR_FILE_NOT_FOUND) + QLatin1Char('\n') + tools);
}

void TfrmNewModPasswd::CreateFileActions()
{
    // The host asks the dialog anew on each call, so the page sees the present copy and read-only
    // state, not those of the moment it was created.
    TEncryptedFilesHost host{
        [this] { return FTempItem; },
        [this] { return static_cast<const TInfo2Item*>(FItem); },
        [this] { return FReadOnly; },
        [this] { UpdateActions(); },
    };
    m_files = new TEncryptedFilesPage(*this, *ui->lvEncFiles, std::move(host));
    TEncryptedFilesPage* page = m_files;
    const auto bind = [this](const char* name, const QString& text, std::function<void()> handler) {
        BindAction(name, text, ui->ToolBar5, std::move(handler));
    };
    bind("acEncFileAdd", QStringLiteral("Add file"), [page] { page->acEncFileAddExecute(); });
    bind("acEncFileDelete", QStringLiteral("Delete file"), [page] { page->acEncFileDeleteExecute(); });
    bind("acEncFileDecrypt", QStringLiteral("Decrypt file"), [page] { page->acEncFileDecryptExecute(); });
    // The page is the connection's context object, so Qt drops the connection when the page is
    // destroyed.
    connect(ui->lvEncFiles, &QTreeWidget::itemDoubleClicked, page, [page] { page->acEncFileDecryptExecute(); });
}

} // namespace sv
