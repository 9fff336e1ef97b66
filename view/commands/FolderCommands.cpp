#include "view/MainView.h"

#include "view/ViewHost.h"
#include "view/commands/CommandSupport.h"
#include "view/commands/CommandTexts.h"
#include "view/lists/ViewFolderTreeModel.h"

#include <QScopeGuard>
#include <QTreeView>

#include "core/common/Exceptions.h"
#include "core/common/Text.h"
#include "core/entrytexts/UniqueTitle.h"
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

namespace {

bool IsServerDatabase(const TCurFile& file)
{
    return file.Location == flDIZServer;
}

} // namespace

void TMainView::acAddGroupExecute()
{
    if (!FWorkingFile || CurrentListMode != vmNormal)
        return;
    TInfo2Items& parent = *ActiveInfoItems();
    if (parent.TopCollection().FIsTrash || parent.FIsTemplates)
        return;
    CheckChangesAllowed();
    if (TInfo2Item* owner = parent.Owner())
        dmStorage().CheckItemPolicy(FWorkingFile.get(), owner, rights::Update, 0, false);
    else if (!FWorkingFile->CanInsert)
        throw EAbort();
    if (IsServerDatabase(FCurFile) && !FCurFile.Offline)
        throw EFeatureNotAvailable();

    const QString title = MakeUniqueTitle(parent, QString::fromUtf8(commandtexts::IDS_NewGroup));
    TInfo2Item* folder = parent.AddNewItem(icPassword);
    folder->IsGroup = true;
    folder->EDate = GetDefaultExpiryDate(ProgramOptions.ExpiryMode);
    folder->ID = title;
    SetItemAuthor(FWorkingFile->ServerUser, *folder);

    BuildTree();
    StartFolderCaptionEdit(folder->SubItems());
    FWorkingFile->Passwords().UpdateItemsCount();
    MarkModified(true);
}

void TMainView::acDeleteGroupExecute()
{
    if (!FWorkingFile)
        return;
    TInfo2Items* shown = ActiveCollection();
    TInfo2Item* folder = shown != nullptr ? shown->Owner() : nullptr;
    if (folder == nullptr || !folder->IsGroup)
        return;
    CheckChangesAllowed();
    TModalStateGuard modal;
    if (IsServerDatabase(FCurFile))
        throw EFeatureNotAvailable();

    TInfo2Items& contents = folder->SubItems();
    contents.UpdateItemsCount();
    const QString text = contents.ItemsCount() < 1
                             ? QString::fromUtf8(commandtexts::txtDoYouDelete)
                             : FormatText(QString::fromUtf8(commandtexts::txtDoYouDelete2),
                                          {folder->ID, std::int64_t{contents.GroupsCount() + contents.ItemsCount()}});
    // A move into the recycle bin can be undone and asks nothing; a folder deleted for good (from the bin,
    // or without one) is asked about first.
    const bool inRecycleBin = folder->Collection()->TopCollection().FIsTrash;
    const bool permanent = inRecycleBin || FWorkingFile->RecycleKeepNumber == 0;
    if (permanent && !MessageBoxes().AskWarningQuestion(QString(), text))
        return;
    dmStorage().CheckItemPolicy(FWorkingFile.get(), folder, rights::Read | rights::Delete,
                                rights::Read | rights::Delete, false);

    // Without a recycle bin the trimming frees it, with its documents.
    RunDeletion([&] {
        if (inRecycleBin)
            DeleteInfoItem(folder);
        else
            folder->MoveTo(FWorkingFile->TrashCan());
    });
}

void TMainView::acRenameGroupExecute()
{
    if (!FWorkingFile || GroupIsEdited)
        return;
    TInfo2Items* shown = ActiveCollection();
    if (shown == nullptr || shown->Owner() == nullptr)
        return;
    CheckChangesAllowed();
    StartFolderCaptionEdit(*shown);
}

void TMainView::StartFolderCaptionEdit(TInfo2Items& folder)
{
    TFolderTreeNode* node = FindFolderNode(&folder);
    if (node == nullptr || node->Level() == 0)
        return;
    const QModelIndex index = FolderTreeModel().IndexOf(node);
    FoldersTree()->setCurrentIndex(index);
    ShowFolder(node);
    FEditedFolder = &folder;
    // GroupIsEdited follows the editor itself (the tree's caption delegate), so it is set only when one
    // opened and cleared however the edit ends.
    FoldersTree()->edit(index);
    if (!GroupIsEdited)
        FEditedFolder = nullptr;
}

void TMainView::acGroupPropsExecute()
{
    if (!FWorkingFile)
        return;
    TInfo2Items* shown = ActiveCollection();
    if (shown == nullptr)
        return;
    TInfo2Item* folder = shown->Owner();
    if (folder == nullptr) {
        if (shown == &FWorkingFile->Passwords())
            m_host->ShowDatabaseProperties(*this);
        return;
    }
    CheckChangesAllowed();
    const auto markModified = qScopeGuard([this] { MarkModified(true); });

    const QString oldHash = folder->Hash;
    dmStorage().CheckItemPolicy(FWorkingFile.get(), folder, rights::Read | rights::Update, 0, false);
    if (!ShowGroupPropertiesDialog(this, *this, *folder))
        return;
    LoadImageLists(false);
    BuildTree();
    CheckCategory(folder->Category);
    if (!SameText(folder->Hash, oldHash) &&
        MessageBoxes().AskWarningQuestion(QString(), QString::fromUtf8(commandtexts::IDS_109) + QLatin1Char('\n') +
                                                         QString::fromUtf8(commandtexts::IDS_110)))
        ApplySecondPassword(folder, oldHash, folder->Hash);
}

} // namespace sv
