/*
 * Runs the dialog that edits a document entry: its fields, its icon and the document's bytes, held
 * in FDataStream. Edits gather in the working copy FTempItem, while FItem keeps the former values
 * for comparison and history. The bytes come from the database, the server or a disk file, and a
 * null buffer means there is no content to offer. OK reads the controls, brings the server up to
 * date where one is used, stores replaced content and only then closes. Loads and saves end in
 * UpdateActions, which derives the buttons' state from the buffer and the disk path.
 */
#include "entries/dialogs/DocumentEntry.h"

#include "ui_DocumentEntry.h"

#include "core/common/Exceptions.h"
#include "core/compare/ItemComparison.h"
#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "entries/EntryDialogs.h"
#include "entries/EntryEditorView.h"
#include "entries/EntryIconSelector.h"
#include "entries/dialogs/DocumentContent.h"
#include "entries/dialogs/DocumentWork.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/EntryFileRows.h"
#include "services/erase/SecureErase.h"
#include "services/folders/FileInfo.h"
#include "services/folders/TempFiles.h"
#include "services/globals/Globals.h"
#include "services/globals/MessageBoxes.h"
#include "services/images/EntryImages.h"
#include "services/launchers/ProcessStarter.h"
#include "services/neighbours/FileViewer.h"
#include "services/neighbours/ServerItems.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/EntryTexts.h"
#include "ui/widgets/TaskDialog.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocale>
#include <QMimeDatabase>
#include <QStyle>

#include <algorithm>

namespace sv {

namespace {

// Positions in the item's field list. They are part of the stored entry, so changing them would
// make existing entries read the wrong field.
constexpr int kSizeField = 0;
constexpr int kFolderField = 1;
constexpr int kFileField = 2;
constexpr int kEraseButton = 100;
constexpr int kDocumentImage = 133;

// A field the item does not have reads as empty text, so callers need no count check.
QString Field(const TInfo2Item& item, int n)
{
    const TPswFields& fields = item.GetFields();
    return n < fields.Count() ? fields[n]->GetValue() : QString();
}

// Adds empty fields up to the position asked for: setting field 2 on an item without fields
// creates three and fills the last.
void SetField(TInfo2Item& item, int n, const QString& value)
{
    TPswFields& fields = item.GetFields();
    while (fields.Count() <= n)
        fields.Add();
    fields[n]->SetValue(value);
}

QString FileNamePart(const QString& path)
{
    return QFileInfo(path).fileName();
}

void ShowWarning(const QString& text)
{
    MessageBoxes().ShowMessage(mtWarning, QString(), text);
}

} // namespace

// One slot for the whole program, built on the first call and empty until set. A new assignment
// replaces the earlier one.
std::function<void(TfrmDocumentEntry&)>& DocumentEntryLoaded()
{
    static std::function<void(TfrmDocumentEntry&)> hook;
    return hook;
}

TfrmDocumentEntry::TfrmDocumentEntry(QWidget* parent, IEntryEditorView& view)
    : QDialog(parent), FCurrentFrame(&view), ui(std::make_unique<Ui::TfrmDocumentEntry>())
{
    ui->setupUi(this);
    setProperty("helpKeyword", QStringLiteral("entry-document"));
    // UpdateActions finds this action as the first in the box's list, so an action added before it
    // would be switched in its place.
    QAction* openFolder =
        ui->edtFileOnDisk->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    openFolder->setObjectName(QStringLiteral("edtFileOnDiskRightButton"));
    openFolder->setToolTip(QStringLiteral("Open the containing folder"));
    QAction* browse =
        ui->edtDefaultFolder->addAction(style()->standardIcon(QStyle::SP_DirIcon), QLineEdit::TrailingPosition);
    browse->setObjectName(QStringLiteral("edtDefaultFolderRightButton"));
    browse->setToolTip(QStringLiteral("Browse for a folder"));
    connect(openFolder, &QAction::triggered, this, [this] { edtFileOnDiskRightButtonClick(); });
    connect(browse, &QAction::triggered, this, [this] { edtDefaultFolderRightButtonClick(); });
    // OK does not accept directly, because btnOKClick keeps the dialog open when a step fails.
    connect(ui->btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnLoadFromDisk, &QPushButton::clicked, this, [this] { btnLoadFromDiskClick(); });
    connect(ui->btnSaveToDisk, &QPushButton::clicked, this, [this] { btnSaveToDiskClick(); });
    connect(ui->btnOpenDocument, &QPushButton::clicked, this, [this] { OpenwithDefaultProgram1Click(); });
    connect(ui->btnView, &QPushButton::clicked, this, [this] { OpenwithInternalViewer1Click(); });
    connect(ui->btnErase, &QPushButton::clicked, this, [this] { btnEraseClick(); });
    connect(ui->btnSelCat, &QPushButton::clicked, this, [this] { btnSelCatClick(); });
    connect(ui->imgEntryIcon, &QToolButton::clicked, this, [this] { imgEntryIconClick(); });
    // textChanged fires for setText as well as for typing, so a path filled in by code refreshes
    // the buttons too. Setting the same text again does not fire it.
    connect(ui->edtFileOnDisk, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
}

// Defined here, where the generated Ui class is complete, as unique_ptr needs that to delete it.
TfrmDocumentEntry::~TfrmDocumentEntry() = default;

// Stays true for a server database that is offline, so code that talks to the server has to look
// at Offline as well.
bool TfrmDocumentEntry::IsServerDatabase() const
{
    return FCurrentFrame->CurFile().Location == flDIZServer;
}

bool TfrmDocumentEntry::StoreLocally() const
{
    return !IsServerDatabase() || ProgramOptions.StoreServerFile;
}

// Replaces the buffer with the entry's stored document. A failure is reported here and not passed
// on, so callers see it only as a null FDataStream.
void TfrmDocumentEntry::LoadDocumentContent(TInfo2Item& item)
{
    FDataStream = std::make_unique<SecureBytes>();
    const TCurFile file = FCurrentFrame->CurFile();
    bool complete = true;
    try {
        SecureBytes& bytes = *FDataStream;
        // The size field is text and may hold anything, so it only serves as a hint: "abc" or a
        // negative number reserves nothing, and a huge number is capped at kMaxDocumentSize.
        bytes.reserve(std::size_t(std::clamp<qint64>(Field(item, kSizeField).toLongLong(), 0, kMaxDocumentSize)));
        QWidget* mainWindow = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        const QString caption = QStringLiteral("Loading document content.");
        // An offline server database is read from its local copy, like a local file.
        if (!IsServerDatabase() || file.Offline) {
            complete = RunDocumentWork(caption, {this, mainWindow}, [&](const std::atomic<bool>& cancel) {
                TDocumentDevice device(bytes, cancel, QIODevice::WriteOnly);
                file.LoadDocumentFromDB(item, device);
            });
        } else {
            // The download does not go through RunDocumentWork and has no cancel flag of its own,
            // so the device gets one that is never set.
            const std::atomic<bool> never{false};
            TDocumentDevice device(bytes, never, QIODevice::WriteOnly);
            if (!ServerItems().LoadDocument(file, item, device))
                throw ESVException(ServerItems().LastServerResponse());
            // Keeps a local copy of the downloaded bytes. The device is a second one, opened for
            // reading, so it starts at the first byte.
            if (ProgramOptions.StoreServerFile)
                complete = RunDocumentWork(caption, {this, mainWindow}, [&](const std::atomic<bool>& cancel) {
                    TDocumentDevice reader(bytes, cancel, QIODevice::ReadOnly);
                    file.SaveDocumentToDB(item, reader);
                });
        }
    } catch (const std::exception& error) {
        FDataStream.reset();
        MessageBoxes().ShowMessage(mtWarning, QString(),
                                   QStringLiteral("Could not load the document from the database.") +
                                       QLatin1Char('\n') + QString::fromUtf8(error.what()));
    }
    // A cancelled run can leave part of a document in the buffer. Dropping it keeps a fragment
    // from being viewed or saved as the whole.
    if (!complete)
        FDataStream.reset();
    UpdateActions();
}

// Reads into a local buffer and swaps it in at the end, so a refusal, an error or a cancel leaves
// the former content in place. Leaves by exception in all three cases.
void TfrmDocumentEntry::LoadFileContent(const QString& fileName)
{
    const QFileInfo info(fileName);
    const qint64 size = info.exists() ? info.size() : 0;
    // Exactly 67108864 bytes still pass and one more is refused; the message then shows 67108864 /
    // 1048576 = 64. EAbort follows because the user has been told already and the caller stays
    // silent on it.
    if (size > kMaxDocumentSize) {
        ShowWarning(QStringLiteral("The document size exceeds the supported limit of %1 MB.")
                        .arg(kMaxDocumentSize / kDocumentBlockSize));
        throw EAbort();
    }
    SecureBytes bytes;
    const bool complete =
        RunDocumentWork(QStringLiteral("Loading document content."), {this}, [&](const std::atomic<bool>& cancel) {
            bytes = ReadDocumentFile(fileName, cancel);
            // The first check used the size before reading, and the file may have grown since, so
            // the bytes actually read are measured again.
            if (qint64(bytes.size()) > kMaxDocumentSize)
                throw ESVException(QStringLiteral("The file grew while it was read."));
        });
    if (!complete)
        throw EAbort();
    FDataStream = std::make_unique<SecureBytes>(std::move(bytes));
    UpdateActions();
}

// Needs a non-null FDataStream, which btnOKClick checks. The server comes first: if it refuses,
// the exception leaves before the local database is touched.
void TfrmDocumentEntry::SaveDocumentContent(TInfo2Item& item)
{
    const TCurFile file = FCurrentFrame->CurFile();
    SecureBytes& bytes = *FDataStream;
    if (IsServerDatabase()) {
        const std::atomic<bool> never{false};
        TDocumentDevice device(bytes, never, QIODevice::ReadOnly);
        if (!ServerItems().CreateDocument(file, item, device))
            throw ESVException(ServerItems().LastServerResponse());
    }
    if (!StoreLocally())
        return;
    const bool complete =
        RunDocumentWork(QStringLiteral("Saving document content."), {this}, [&](const std::atomic<bool>& cancel) {
            TDocumentDevice device(bytes, cancel, QIODevice::ReadOnly);
            file.SaveDocumentToDB(item, device);
        });
    // EAbort tells btnOKClick that the user cancelled, so it keeps the dialog open without a
    // message.
    if (!complete)
        throw EAbort();
}

// Writes the buffer to a file chosen by the caller. Without a buffer it writes an empty file, and
// a cancel leaves by EAbort before the path box changes.
void TfrmDocumentEntry::SaveContentToFile(const QString& target)
{
    static const SecureBytes none;
    const SecureBytes& bytes = FDataStream ? *FDataStream : none;
    const bool complete =
        RunDocumentWork(QStringLiteral("Saving document content."), {this},
                        [&](const std::atomic<bool>& cancel) { WriteDocumentFile(target, bytes, cancel); });
    if (!complete)
        throw EAbort();
    const QString folder = WithDelimiter(QFileInfo(target).absolutePath());
    // A file placed in the temporary folder is not taken as the entry's file on disk. The folders
    // are compared for equality, so a subfolder of it does count as a place on disk.
    if (folder != GetTempFolder())
        ui->edtFileOnDisk->setText(target);
}

// Copies the file's name, time and size into the working copy only; the controls follow in
// ShowFileInfo. A file that no longer exists changes nothing. Without withLocation the folder and
// file fields keep their values.
void TfrmDocumentEntry::TakeFileProperties(const QString& fileName, bool withLocation)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return;
    FTempItem->ID = info.fileName();
    FTempItem->SetCDate(GetFileTimeStamp(fileName));
    SetField(*FTempItem, kSizeField, QString::number(info.size()));
    if (withLocation) {
        SetField(*FTempItem, kFolderField, WithDelimiter(info.absolutePath()));
        SetField(*FTempItem, kFileField, info.fileName());
    }
}

// Fills the controls from the item. The category list is filled before the category is set, since
// clearing the box would drop the text.
void TfrmDocumentEntry::ShowEntry(const TInfo2Item& item)
{
    ui->cbCategory->clear();
    if (const TPassFile* database = FCurrentFrame->WorkingFile())
        ui->cbCategory->addItems(database->Categories.Items());
    ui->edtDescription->setText(item.ID);
    const QString folder = Field(item, kFolderField);
    ui->edtDefaultFolder->setText(folder);
    // The file field may hold a full path, because ReadControls stores the box as it stands. Only
    // its name part is joined to the folder: "/home/a" and "/home/a/x.pdf" give "/home/a/x.pdf".
    // Without a folder the box stays empty, even if a file name is stored.
    ui->edtFileOnDisk->setText(folder.isEmpty() ? QString()
                                                : WithDelimiter(folder) + FileNamePart(Field(item, kFileField)));
    ui->memComments->setPlainText(item.GetComment());
    ui->cbCategory->setCurrentText(item.Category);
    const IEntryIconList& large = FCurrentFrame->imlMainLarge();
    const QIcon icon = large.Icon(ItemImageIndex(nullptr, item));
    ui->imgEntryIcon->setIcon(icon);
    ui->imgEntryIcon->setIconSize(QSize(large.Size(), large.Size()));
    UpdateActions();
}

// Shows the working copy's properties again after a load, overwriting the description and both
// path boxes, so unsaved text in them is replaced.
void TfrmDocumentEntry::ShowFileInfo()
{
    const TInfo2Item& item = *FTempItem;
    // The type comes from the name's extension alone; the content is not examined.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(item.ID, QMimeDatabase::MatchExtension);
    ui->lblType->setText(type.comment());
    bool isNumber = false;
    qint64 size = Field(item, kSizeField).toLongLong(&isNumber);
    // An entry that lost its size field still shows the size of the content it holds.
    if (!isNumber)
        size = FDataStream != nullptr ? qint64(FDataStream->size()) : 0;
    // Always in units of 1024 bytes with two decimals: 1536 bytes show as 1.50 KB in an English
    // locale.
    ui->lblSize->setText(QLocale().toString(size / 1024.0, 'f', 2) + QStringLiteral(" KB"));
    ui->lblModified->setText(DateTimeToDisplayStr(item.CDate()));
    ui->edtDescription->setText(item.ID);
    const QString folder = Field(item, kFolderField);
    ui->edtDefaultFolder->setText(folder);
    ui->edtFileOnDisk->setText(folder.isEmpty() ? QString()
                                                : WithDelimiter(folder) + FileNamePart(Field(item, kFileField)));
    UpdateActions();
}

// Call it once, as each call adds the mark to the title again. Viewing, opening and saving to disk
// stay available, since they do not change the entry. The handlers that change it test FReadOnly
// themselves.
void TfrmDocumentEntry::SetReadOnly()
{
    FReadOnly = true;
    setWindowTitle(windowTitle() + QLatin1Char(' ') + QStringLiteral("[Read-Only]"));
    for (QLineEdit* box : {ui->edtDescription, ui->edtDefaultFolder, ui->edtFileOnDisk})
        box->setReadOnly(true);
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->btnLoadFromDisk, ui->cbCategory, ui->btnSelCat, ui->memComments})
        control->setEnabled(false);
}

// Size and date are not read here, as no control edits them; they change through
// TakeFileProperties.
void TfrmDocumentEntry::ReadControls(TInfo2Item& item)
{
    item.ID = ui->edtDescription->text();
    SetField(item, kFolderField, ui->edtDefaultFolder->text());
    SetField(item, kFileField, ui->edtFileOnDisk->text());
    item.Category = ui->cbCategory->currentText();
    item.SetComment(ui->memComments->toPlainText());
}

// Must run after each change of the buffer, which sends no signal of its own.
void TfrmDocumentEntry::UpdateActions()
{
    const bool hasContent = FDataStream != nullptr && !FDataStream->empty();
    for (QPushButton* button : {ui->btnView, ui->btnOpenDocument, ui->btnSaveToDisk})
        button->setEnabled(hasContent);
    const QString path = ui->edtFileOnDisk->text();
    // Looks at the disk at this moment, so a file removed or created later is noticed only at the
    // next call. A folder path does not enable the button.
    ui->btnErase->setEnabled(!path.isEmpty() && QFileInfo(path).isFile());
    ui->edtFileOnDisk->actions().first()->setEnabled(!path.isEmpty());
}

// Each failed step returns with the dialog open, so OK can be pressed again. m_created and
// m_versionAdded remember the steps that are done, so a second attempt neither creates the entry
// twice nor adds its old version twice.
void TfrmDocumentEntry::btnOKClick()
{
    if (FReadOnly) {
        accept();
        return;
    }
    ReadControls(*FTempItem);
    const TCurFile& file = FCurrentFrame->CurFile();
    IServerItems& server = ServerItems();
    if (FStatus == 1 && IsServerDatabase() && !m_created) {
        server.EnsureConnected(file);
        // The item may belong to no collection yet; the server call then gets a null owner.
        TInfo2Items* collection = FItem->Collection();
        if (!server.CreateItem(file, collection != nullptr ? collection->Owner() : nullptr, *FTempItem)) {
            ShowServerRefusal();
            return;
        }
        m_created = true;
    }
    // FModified is tested besides the differences because a new document can leave every compared
    // field equal.
    if (FStatus == 2 && (FModified || CountDifferences(*FTempItem, *FItem) > 0)) {
        const TPassFile* database = FCurrentFrame->WorkingFile();
        const qint32 keep = FTempItem->KeepHistory;
        // The entry's own setting goes first: 1 keeps a version, 0 does not, and any other value
        // follows the database. With 2 and no working file, no version is kept.
        if (!m_versionAdded && (keep == 1 || (keep != 0 && database != nullptr && database->KeepHistory))) {
            // FItem still holds the old values, and they go into the working copy's history. This
            // has to happen before UpdateItem, which is given that working copy.
            FItem->AddToHistory(FTempItem->HistoryItems());
            m_versionAdded = true;
        }
        if (IsServerDatabase() && !file.Offline) {
            server.EnsureConnected(file);
            if (!server.UpdateItem(file, *FTempItem)) {
                ShowServerRefusal();
                return;
            }
        }
    }
    // Content goes out last, so a refused entry sends no document. Unchanged content is not
    // written again, and neither is an empty one.
    if (FModified && FDataStream != nullptr && !FDataStream->empty()) {
        try {
            SaveDocumentContent(*FTempItem);
        } catch (const EAbort&) {
            return;
        } catch (const std::exception& error) {
            ShowWarning(QString::fromUtf8(error.what()));
            return;
        }
    }
    accept();
}

// Says nothing when the server gave no reason; the caller keeps the dialog open either way.
void TfrmDocumentEntry::ShowServerRefusal()
{
    // A close for the automatic lock has ended the wait: nothing more to say.
    if (ClosingModalDialogs())
        return;
    const QString response = ServerItems().LastServerResponse();
    if (!response.isEmpty())
        ShowWarning(response);
}

void TfrmDocumentEntry::btnLoadFromDiskClick()
{
    if (FReadOnly)
        return;
    const QString folder = ui->edtDefaultFolder->text();
    // Proposes the entry's name inside the default folder if that folder exists on this machine,
    // and the bare name otherwise.
    const QString start =
        QFileInfo(folder).isDir() ? WithDelimiter(folder) + ui->edtDescription->text() : ui->edtDescription->text();
    const std::optional<TFileChoice> choice = EntryDialogEnvironment().ChooseFile(this, false, QString(), start);
    if (!choice || choice->FileName.isEmpty())
        return;
    try {
        // Case does not count: "Report.PDF" replaces "report.pdf" without a question, while
        // "report2.pdf" asks first.
        if (FileNamePart(choice->FileName).compare(ui->edtDescription->text(), Qt::CaseInsensitive) != 0) {
            TTaskDialog question;
            question.InitTaskDialog();
            question.Text = QStringLiteral("The document in the database has a different filename. Do you really "
                                           "want to replace it with the selected file?");
            question.MainIcon = QMessageBox::Warning;
            question.CommonButtons = QMessageBox::Yes | QMessageBox::Cancel;
            if (EntryDialogTaskDialog(this, question) != TTaskDialog::mrYes)
                return;
        }
        // The order matters: a failed or cancelled load leaves by exception before the fields, the
        // controls or FModified change, so OK would not store anything as new content.
        LoadFileContent(choice->FileName);
        TakeFileProperties(choice->FileName, true);
        ShowFileInfo();
        FModified = true;
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        ShowWarning(QString::fromUtf8(error.what()));
    }
}

void TfrmDocumentEntry::btnSaveToDiskClick()
{
    const QString folder = ui->edtDefaultFolder->text();
    // Only the name part of the description joins the folder: folder "/home/a" with description
    // "old/x.pdf" proposes "/home/a/x.pdf".
    const QString proposed = folder.isEmpty() ? ui->edtDescription->text()
                                              : WithDelimiter(folder) + FileNamePart(ui->edtDescription->text());
    const std::optional<TFileChoice> choice = EntryDialogEnvironment().ChooseFile(this, true, QString(), proposed);
    if (!choice || choice->FileName.isEmpty())
        return;
    try {
        SaveContentToFile(choice->FileName);
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        ShowWarning(QString::fromUtf8(error.what()));
    }
    // Saving to the path already shown sends no textChanged, yet the file may exist only now, so
    // Erase is updated here.
    UpdateActions();
}

void TfrmDocumentEntry::OpenwithInternalViewer1Click()
{
    if (FDataStream == nullptr)
        return;
    try {
        const std::atomic<bool> never{false};
        // The device lives only in this block and reads the dialog's own buffer, so it serves the
        // viewer until ShowFileViewer returns and no longer.
        TDocumentDevice device(*FDataStream, never, QIODevice::ReadOnly);
        FileViewer().ShowFileViewer(ui->edtDescription->text(), device);
    } catch (const std::exception& error) {
        ShowWarning(QString::fromUtf8(error.what()));
    }
}

// Erases the file on disk only; the document held in the entry stays as it is.
void TfrmDocumentEntry::btnEraseClick()
{
    const QString path = ui->edtFileOnDisk->text();
    if (path.isEmpty())
        return;
    TTaskDialog question;
    question.InitTaskDialog();
    question.Title = QStringLiteral("WARNING!");
    question.Text = QStringLiteral("Do you really want to delete \"%1\" from disk permanently?").arg(path);
    question.MainIcon = QMessageBox::Warning;
    question.CommonButtons = QMessageBox::NoButton;
    question.Buttons = {{QStringLiteral("Erase irrevocably"), kEraseButton},
                        {QStringLiteral("Cancel"), TTaskDialog::mrCancel}};
    // Enter chooses Cancel, and any result other than kEraseButton leaves the file alone.
    question.DefaultResult = TTaskDialog::mrCancel;
    if (EntryDialogTaskDialog(this, question) != kEraseButton)
        return;
    try {
        SecureEraseFile(path, true);
        // Checks the disk itself, so the success message appears only once the path is gone.
        if (QFileInfo::exists(path))
            throw ESVException(QStringLiteral("The file could not be deleted."));
        MessageBoxes().ShowMessage(mtInformation, QString(),
                                   QStringLiteral("The document has been deleted permanently."));
    } catch (const std::exception& error) {
        ShowWarning(QString::fromUtf8(error.what()));
    }
    // The path text has not changed, so no signal comes; this call turns Erase off for a deleted
    // file.
    UpdateActions();
}

// Works on a copy of the list until the editor is confirmed. The new list then goes straight into
// the database and marks it modified, so cancelling this dialog afterwards does not take it back.
void TfrmDocumentEntry::btnSelCatClick()
{
    TPassFile* database = FCurrentFrame->WorkingFile();
    if (FReadOnly || database == nullptr)
        return;
    QStringList lines = database->Categories.Items();
    QString current = ui->cbCategory->currentText();
    if (!EntryDialogs().EditStringList(this, lines, QStringLiteral("Edit Categories"), QStringLiteral("Categories"),
                                       current, QStringLiteral("edit-categories")))
        return;
    database->Categories.Assign(lines);
    FCurrentFrame->MarkModified(true);
    ui->cbCategory->clear();
    ui->cbCategory->addItems(database->Categories.Items());
    ui->cbCategory->setCurrentText(current);
}

void TfrmDocumentEntry::imgEntryIconClick()
{
    if (FReadOnly)
        return;
    // The selector is given the working copy, so the button's image is looked up from that item
    // again.
    SelectItemIcon(this, *FCurrentFrame, *FTempItem, kDocumentImage, QString());
    ui->imgEntryIcon->setIcon(FCurrentFrame->imlMainLarge().Icon(ItemImageIndex(nullptr, *FTempItem)));
}

void TfrmDocumentEntry::edtDefaultFolderRightButtonClick()
{
    if (FReadOnly)
        return;
    const QString chosen = EntryDialogChooseFolder(this, QString(), ui->edtDefaultFolder->text());
    // An empty result means no folder was chosen, and the former one stays.
    if (!chosen.isEmpty())
        ui->edtDefaultFolder->setText(WithDelimiter(chosen));
}

void TfrmDocumentEntry::edtFileOnDiskRightButtonClick()
{
    const QString path = ui->edtFileOnDisk->text();
    // Hands over the containing folder, not the file, so the document itself is not opened.
    if (!path.isEmpty())
        OpenWithDesktopHandler(QFileInfo(path).absolutePath());
}

} // namespace sv
