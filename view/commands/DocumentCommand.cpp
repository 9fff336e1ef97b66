/*
 * Adds a document entry to the listed folder, converting the database first when its type is not
 * ftVLTE. With an ftVLTE database the command asks for a file, fills a new item from its path and
 * lets the entry dialog confirm it. With another type it saves the database, writes it again under
 * a free name as ftVLTE, checks what was written and makes that the current file. It then calls
 * itself once more, which takes the first path.
 */
#include "view/commands/DocumentCommand.h"

#include "view/ViewDatabase.h"
#include "view/ViewSelection.h"
#include "view/commands/CommandSupport.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/files/FileTypes.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "databases/core/saving/SaveDatabase.h"
#include "entries/EntryDialogs.h"
#include "entries/EntryEditorView.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/WindowMessages.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/settings/SettingsContainer.h"
#include "services/settings/StorageLocationIds.h"
#include "services/texts/FormatText.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>

namespace sv {

namespace {

inline constexpr auto IDS_72 = "The \"Document\" entry type requires the VLTE format (version 10.5 or higher). Do "
                               "you want to convert your file to VLTE database?";
inline constexpr auto IDS_72A = "The database \"%s\" has been successfully converted.";

// The chooser lives in a function static shared by the whole process. It starts empty, and empty
// means the Qt file dialog.
TDocumentFileChooser& Chooser()
{
    static TDocumentFileChooser chooser;
    return chooser;
}

QString ChooseDocumentFile(QWidget* owner)
{
    if (Chooser())
        return Chooser()(owner);
    return QFileDialog::getOpenFileName(owner);
}

// Both separators count, whichever comes last. For "C:\data\a.sdb" slash is 7, so left(8) keeps
// "C:\data\". Without a separator lastIndexOf gives -1, left(0) is empty and the whole text is
// replaced.
QString ReplaceFileNamePart(const QString& path, const QString& newName)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.left(slash + 1) + newName;
}

} // namespace

// A caller can keep the returned chooser and pass it back later to restore the former state.
TDocumentFileChooser SetDocumentFileChooser(TDocumentFileChooser chooser)
{
    return std::exchange(Chooser(), std::move(chooser));
}

QString UniqueContainerName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QDir folder = info.dir();
    const QString base = info.completeBaseName();
    QString candidate = folder.filePath(base + QStringLiteral(".vlte"));
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = folder.filePath(QStringLiteral("%1 (%2).vlte").arg(base).arg(n));
    return candidate;
}

TDocumentCommand::TDocumentCommand(const TViewCommandContext& context) : TViewCommandGroup(context) {}

void TDocumentCommand::BindCommands()
{
    Bind("acAddDocument", [this] { acAddDocumentExecute(); });
}

void TDocumentCommand::acAddDocumentExecute()
{
    TPassFile* const FWorkingFile = m_database.WorkingFile();
    TCurFile& FCurFile = m_database.CurFile();
    if (!FWorkingFile || m_selection.ListMode() != vmNormal)
        return;
    // A server database takes no document: its server cannot be reached.
    if (FCurFile.Location == flDIZServer)
        throw EFeatureNotAvailable();

    if (FCurFile.FileType == ftVLTE) {
        TInfo2Items* target = m_selection.ActiveInfoItems();
        // This comes before the guard and the file dialog, so if it throws, no file is asked for
        // and no status update is posted.
        m_database.CanCreateNewEntry(target, icDocument, false);
        // From here on the status update is posted on each way out: a cancelled dialog, an
        // exception or success.
        const auto refresh = qScopeGuard([this] { PostMessage(&m_owner, WM_UPDATE_STATUS); });
        QString fileName;
        {
            // The inner block ends the modal state as soon as the file is chosen, before the entry
            // dialog opens.
            TModalStateGuard modal;
            fileName = ChooseDocumentFile(&m_owner);
        }
        if (fileName.isEmpty())
            return;
        const QFileInfo chosen(fileName);
        TInfo2Item* item = AddNewItemWith(*target, icDocument, [&](TInfo2Item& made) {
            // A top-level collection has no owner; the category then stays as the new item has it.
            if (const TInfo2Item* folder = target->Owner())
                made.Category = folder->Category;
            made.Importance = 1;
            made.EDate = kNoExpiry;
            made.ID = chosen.fileName();
            // The hidden fields: 0 the size, 1 the folder, 2 the file name.
            TPswFields& fields = made.GetFields();
            // The folder is stored with native separators and a trailing one, so that folder and
            // name join to the full path. Field 0 is not filled here.
            if (fields.Count() >= 3) {
                fields[1]->SetValue(QDir::toNativeSeparators(chosen.absolutePath()) + QDir::separator());
                fields[2]->SetValue(chosen.fileName());
            }
            // Cancelling throws before DoCreateNewEntry, so an entry the user gave up is never
            // handed to the database.
            if (!ShowNewDocumentEntryDialog(&m_owner, m_database.EditorView(), made))
                throw EAbort();
            m_database.DoCreateNewEntry(*target, made);
        });
        if (item == nullptr)
            return;
        m_selection.RefreshCurrentView();
        m_selection.SelectItem(item);
        m_database.MarkModified(true);
        return;
    }

    m_database.CheckChangesAllowed();
    {
        TModalStateGuard modal;
        if (!MessageBoxes().AskWarningQuestion(QString(), QString::fromUtf8(IDS_72)))
            return;
    }
    // The current state goes into the plain file first. If that save reports failure, the
    // conversion does not start.
    if (!SaveDatabaseToLocation(FCurFile.LocalFileName, FCurFile, *FWorkingFile))
        return;
    const TSettingsContainer* settings = dmStorage().AppSettings();
    if (settings == nullptr || settings->FindStorageLocation(FCurFile.FileStorageUUID) == nullptr)
        throw ESVException(FormatText(kStorageNotFound, {FCurFile.FileStorageUUID}));
    // Unique names can be checked only where the folder can be read: in local files.
    if (FCurFile.FileStorageUUID.compare(kLocalStorageLocationUuid, Qt::CaseInsensitive) != 0 ||
        FCurFile.Location != flLocal)
        throw EFeatureNotAvailable();

    // The record changes only once the container is written and reads back as one, so a failure
    // leaves the view on the plain file, which stays where it is in every case.
    TCurFile converted = FCurFile;
    // With "a.sdb" as the local file and "a.vlte" free beside it, the remote name has "a.sdb"
    // replaced by "a.vlte" and the display name keeps its own folder in front of "a.vlte".
    const QString newName = UniqueContainerName(FCurFile.LocalFileName);
    const QString newFileName = QFileInfo(newName).fileName();
    const QString oldFileName = QFileInfo(FCurFile.LocalFileName).fileName();
    converted.RemoteFileName.replace(oldFileName, newFileName, Qt::CaseInsensitive);
    converted.DisplayFileName = ReplaceFileNamePart(converted.DisplayFileName, newFileName);
    converted.LocalFileName = newName;
    // The type is set before saving because the save gets this record, not the one still in use by
    // the view.
    converted.FileType = ftVLTE;
    if (!SaveDatabaseToLocation(converted.LocalFileName, converted, *FWorkingFile))
        return;
    if (DetectFileType(newName) != ftVLTE)
        throw ESVException(FormatText(kCannotSaveTitle, {newName}));
    converted.GetInfoFromFile(newName);
    // Set again after GetInfoFromFile, so the record carries the detected type whatever that call
    // put there.
    converted.FileType = ftVLTE;
    // FCurFile is a reference to the view's own record; this assignment is what switches the open
    // database to the container.
    FCurFile = converted;
    {
        TModalStateGuard modal;
        MessageBoxes().ShowMessage(mtInformation, QString(),
                                   FormatText(QString::fromUtf8(IDS_72A), {FCurFile.DisplayFileName}));
    }
    // FileType is ftVLTE now, so the second run takes the first branch and the recursion ends
    // there.
    acAddDocumentExecute();
}

} // namespace sv
