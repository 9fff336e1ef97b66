/*
 * Creates, renames and deletes folders of the working file and edits their properties. A folder is
 * a TInfo2Item with IsGroup set, while the tree and the selection deal in its SubItems collection,
 * so deletion and properties go from the shown collection to its Owner. Handlers return quietly
 * where there is no file or fitting folder, and ask CheckChangesAllowed before they touch the
 * model. Adding and renaming both end in StartFolderCaptionEdit, which needs a node in the tree,
 * so a new folder is followed by BuildTree first.
 */
#include "view/commands/FolderCommands.h"

#include "view/ViewDatabase.h"
#include "view/ViewSelection.h"
#include "view/commands/CommandSupport.h"
#include "view/commands/CommandTexts.h"
#include "view/lists/ViewFolderTreeModel.h"

#include <QScopeGuard>
#include <QTreeView>
#include <QWidget>

#include "core/common/Exceptions.h"
#include "core/common/Text.h"
#include "core/entrytexts/UniqueTitle.h"
#include "core/files/CurFile.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryDialogs.h"
#include "services/datamodule/DmStorage.h"
#include "services/entries/ItemAuthor.h"
#include "services/globals/Globals.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/FormatText.h"

namespace sv {

TFolderCommands::TFolderCommands(const TViewCommandContext& context) : TViewCommandGroup(context) {}

void TFolderCommands::BindCommands()
{
    Bind("acAddGroup", [this] { acAddGroupExecute(); });
    Bind("acRenameGroup", [this] { acRenameGroupExecute(); });
    Bind("acDeleteGroup", [this] { acDeleteGroupExecute(); });
    Bind("acGroupProps", [this] { acGroupPropsExecute(); });
}

void TFolderCommands::acAddGroupExecute()
{
    TPassFile* const database = m_database.WorkingFile();
    if (!database || m_selection.ListMode() != vmNormal)
        return;
    TInfo2Items& parent = *m_selection.ActiveInfoItems();
    // The bin is recognised by the top collection, so a parent at any depth below it is refused;
    // the templates flag is read from the parent itself.
    if (parent.TopCollection().FIsTrash || parent.FIsTemplates)
        return;
    m_database.CheckChangesAllowed();
    // Inside a folder the right to update that folder decides. The top level has no owner item to
    // ask, so the file's CanInsert flag decides there.
    if (TInfo2Item* owner = parent.Owner())
        dmStorage().CheckItemPolicy(database, owner, rights::Update, 0, false);
    else if (!database->CanInsert)
        throw EAbort();
    // A server database passes only while it is offline. The test stands before AddNewItem, so a
    // refusal leaves no half-made folder behind.
    if (IsServerDatabase(m_database.CurFile()) && !m_database.CurFile().Offline)
        throw EFeatureNotAvailable();

    // Chosen before AddNewItem, so the new folder is not yet in the parent when its title is
    // compared.
    const QString title = MakeUniqueTitle(parent, QString::fromUtf8(commandtexts::IDS_NewGroup));
    TInfo2Item* folder = parent.AddNewItem(icPassword);
    folder->IsGroup = true;
    folder->EDate = GetDefaultExpiryDate(ProgramOptions.ExpiryMode);
    folder->ID = title;
    SetItemAuthor(database->ServerUser, *folder);

    // Without this rebuild the new folder has no node, and StartFolderCaptionEdit would return
    // without opening the editor.
    m_selection.BuildTree();
    StartFolderCaptionEdit(folder->SubItems());
    database->Passwords().UpdateItemsCount();
    m_database.MarkModified(true);
}

void TFolderCommands::acDeleteGroupExecute()
{
    TPassFile* const database = m_database.WorkingFile();
    if (!database)
        return;
    TInfo2Items* shown = m_selection.ActiveCollection();
    // A top collection such as the bin has no owner item and so cannot be deleted here.
    TInfo2Item* folder = shown != nullptr ? shown->Owner() : nullptr;
    if (folder == nullptr || !folder->IsGroup)
        return;
    m_database.CheckChangesAllowed();
    TModalStateGuard modal;
    if (IsServerDatabase(m_database.CurFile()))
        throw EFeatureNotAvailable();

    TInfo2Items& contents = folder->SubItems();
    // The counts are refreshed first because they choose the question: GroupsCount 2 and
    // ItemsCount 5 give the text with the folder's title and 7, while ItemsCount 0 gives the plain
    // one whatever GroupsCount is.
    contents.UpdateItemsCount();
    const QString text = contents.ItemsCount() < 1
                             ? QString::fromUtf8(commandtexts::txtDoYouDelete)
                             : FormatText(QString::fromUtf8(commandtexts::txtDoYouDelete2),
                                          {folder->ID, std::int64_t{contents.GroupsCount() + contents.ItemsCount()}});
    // A move into the recycle bin can be undone and asks nothing; a folder deleted for good (from the bin,
    // or without one) is asked about first.
    const bool inRecycleBin = folder->Collection()->TopCollection().FIsTrash;
    const bool permanent = inRecycleBin || database->RecycleKeepNumber == 0;
    if (permanent && !MessageBoxes().AskWarningQuestion(QString(), text))
        return;
    // Checked after the question but before anything moves, so a refusal leaves the folder where
    // it was.
    dmStorage().CheckItemPolicy(database, folder, rights::Read | rights::Delete, rights::Read | rights::Delete, false);

    // Without a recycle bin the trimming frees it, with its documents.
    m_database.RunDeletion([&] {
        if (inRecycleBin)
            m_database.DeleteInfoItem(folder);
        else
            folder->MoveTo(database->TrashCan());
    });
}

void TFolderCommands::acRenameGroupExecute()
{
    // A caption editor that is already open is left alone rather than started again.
    if (!m_database.WorkingFile() || m_selection.FolderCaptionEdited())
        return;
    TInfo2Items* shown = m_selection.ActiveCollection();
    if (shown == nullptr || shown->Owner() == nullptr)
        return;
    m_database.CheckChangesAllowed();
    StartFolderCaptionEdit(*shown);
}

void TFolderCommands::StartFolderCaptionEdit(TInfo2Items& folder)
{
    TFolderTreeNode* node = m_selection.FindFolderNode(&folder);
    // Nodes of level 0 stand for whole collections, not folders, and their captions are not
    // edited.
    if (node == nullptr || node->Level() == 0)
        return;
    const QModelIndex index = m_selection.FolderTreeModel().IndexOf(node);
    m_selection.FoldersTree()->setCurrentIndex(index);
    m_selection.ShowFolder(node);
    // Noted before edit() so that the folder is already known when the editor opens.
    m_selection.SetEditedFolder(&folder);
    // GroupIsEdited follows the editor itself (the tree's caption delegate), so it is set only when one
    // opened and cleared however the edit ends.
    m_selection.FoldersTree()->edit(index);
    if (!m_selection.FolderCaptionEdited())
        m_selection.SetEditedFolder(nullptr);
}

void TFolderCommands::acGroupPropsExecute()
{
    TPassFile* const database = m_database.WorkingFile();
    if (!database)
        return;
    TInfo2Items* shown = m_selection.ActiveCollection();
    if (shown == nullptr)
        return;
    TInfo2Item* folder = shown->Owner();
    // No owner means a top collection: the one of the passwords leads to the properties of the
    // database, the others have none to show.
    if (folder == nullptr) {
        if (shown == &database->Passwords())
            m_database.ShowDatabaseProperties();
        return;
    }
    m_database.CheckChangesAllowed();
    const auto markModified = qScopeGuard([this] { m_database.MarkModified(true); });

    // The dialog edits the folder in place, so the old hash has to be kept beforehand;
    // ApplySecondPassword needs both the old and the new one.
    const QString oldHash = folder->Hash;
    dmStorage().CheckItemPolicy(database, folder, rights::Read | rights::Update, 0, false);
    if (!ShowGroupPropertiesDialog(&m_owner, m_database.EditorView(), *folder))
        return;
    m_database.EditorView().LoadImageLists(false);
    m_selection.BuildTree();
    m_database.CheckCategory(folder->Category);
    // An unchanged hash ends the condition at once, so the question appears only when the dialog
    // changed it.
    if (!SameText(folder->Hash, oldHash) &&
        MessageBoxes().AskWarningQuestion(QString(), QString::fromUtf8(commandtexts::IDS_109) + QLatin1Char('\n') +
                                                         QString::fromUtf8(commandtexts::IDS_110)))
        m_database.ApplySecondPassword(folder, oldHash, folder->Hash);
}

} // namespace sv
