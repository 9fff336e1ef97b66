// What the view's lists show: a folder, the favourites, the templates and the groupings, their order
// and location column, the status bar's counts and the in-place rename of a folder.
#include "view/lists/ViewLists.h"

#include "core/common/Exceptions.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/ProgramTitle.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/EntryTexts.h"
#include "services/texts/FormatText.h"
#include "services/texts/TranslatedTexts.h"
#include "view/MainView.h"
#include "view/MainViewShared.h"
#include "view/TopBar.h"
#include "view/ViewActionStates.h"
#include "view/ViewActions.h"
#include "view/ViewChanges.h"
#include "view/ViewFrame.h"
#include "view/ViewHost.h"
#include "view/foldertree/FolderTreeBuilder.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ListTexts.h"
#include "view/lists/ViewFolderTreeModel.h"

#include <QHeaderView>
#include <QTreeView>

#include <functional>
#include <utility>

namespace sv {

using viewlists::IsRealFolder;
using viewlists::kLocationColumn;
using viewlists::Latin;

void TViewLists::ShowFolder(TFolderTreeNode* node)
{
    ShowFolderContents(node);
    // With the new rows the details, the actions and the status bar follow at once.
    vtEntriesChange();
}

void TViewLists::ShowFolderContents(TFolderTreeNode* node)
{
    // Taken before the list is emptied: the favourites select it again.
    const QString selectedFinger = FirstSelectedFinger();
    const TEntryListUpdate update(*m_entryList);
    m_entryList->Clear();
    // A folder shown ends the search session.
    m_searchTexts.Reset();
    FSelectionCount = -1;
    m_view.Frame().SetViewCaption(node);
    if (node == nullptr)
        return;
    const TNodeFolder& data = node->Data;
    CurrentListMode = data.Mode;
    vtEntries->header()->setSortIndicator(
        m_view.ListContents().SortColumns()[static_cast<std::size_t>(CurrentListMode)],
        vtEntries->header()->sortIndicatorOrder());
    m_hooks.NoteShown(data.Entries);
    switch (data.Mode) {
    case vmTrash:
        m_view.CurFile().CurrentNodeFinger = Latin(listtexts::kRecycleBinNodeId);
        m_view.ListContents().PopulateEntries(*data.Entries);
        break;
    case vmFavorites:
        if (data.Entries && data.Entries->Owner()) {
            if (TFolderTreeNode* folder = FindFolderNode(data.Entries)) {
                m_selectingNode = true;
                vtFolders->setCurrentIndex(m_folderTree->IndexOf(folder));
                m_selectingNode = false;
                ShowFolderContents(folder);
            }
            return;
        }
        m_view.CurFile().CurrentNodeFinger = Latin(listtexts::kFavoritesNodeId);
        m_view.ListContents().PopulateFavorites(selectedFinger);
        break;
    case vmTypes:
        m_view.ListContents().PopulateTypes(data.InfoClass);
        break;
    case vmCategories:
        m_view.ListContents().PopulateCategories(data.Category);
        break;
    case vmTemplates:
        m_view.CurFile().CurrentNodeFinger = Latin(listtexts::kTemplatesNodeId);
        m_view.ListContents().PopulateTemplates();
        break;
    default: {
        const TInfo2Item* owner = data.Entries ? data.Entries->Owner() : nullptr;
        m_view.CurFile().CurrentNodeFinger = owner ? owner->FingerPrint : QString();
        if (data.Entries)
            m_view.ListContents().PopulateEntries(*data.Entries);
        break;
    }
    }
    m_view.ListContents().UpdateLocationColumn();
    for (TFolderTreeNode* parent = node->Parent(); parent && parent->Level() > 0; parent = parent->Parent())
        vtFolders->setExpanded(m_folderTree->IndexOf(parent), true);
}

QString TViewLists::FirstSelectedFinger() const
{
    const std::vector<TInfo2Item*> selected = SelectedListItems();
    return selected.empty() ? QString() : selected.front()->FingerPrint;
}

void TViewLists::UpdateNodeEntry(const TInfo2Item* item)
{
    if (item != nullptr)
        m_entryList->RowChanged(m_entryList->FindEntry(item));
}

void TViewLists::UpdateNodeFolder(const TInfo2Items* items)
{
    if (items != nullptr)
        m_folderTree->NodeChanged(FindFolderNode(items));
}

void TViewLists::vtFoldersExpanding(TFolderTreeNode& node)
{
    if (m_view.WorkingFile())
        FillGroupingNode(*m_view.WorkingFile(), *m_folderTree, node);
}

bool TViewLists::RenameFolderNode(TFolderTreeNode& node, const QString& text)
{
    GroupIsEdited = false;
    if (!m_view.WorkingFile() || text.trimmed().isEmpty() || !IsRealFolder(node))
        return false;
    TInfo2Item* folder = node.Data.Entries->Owner();
    // A refusal is shown and cancels the edit: the node shows the old name again.
    const bool allowed = RunViewCommand([&] {
        m_view.Changes().CheckChangesAllowed();
        dmStorage().CheckItemPolicy(m_view.WorkingFile(), folder, rights::Update, 0, false);
    });
    if (!allowed)
        return false;
    folder->SetCDate(m_view.Host().Now());
    if (text != folder->ID) {
        folder->ID = text;
        m_view.MarkModified(true);
    }
    ShowRenamedFolder();
    return true;
}

void TViewLists::ShowRenamedFolder()
{
    // Everything that names the shown folder takes the new name at once, not at the next folder change.
    m_view.Frame().SetViewCaption(SelectedFolderNode());
    m_hooks.ShowDetails();
    if (ITopBar* bar = m_view.Host().TopBar(); bar != nullptr && bar->ShowsDatabase(*m_view.WorkingFile()))
        bar->UpdateSelectedFolder();
}

std::vector<TInfo2Item*> TViewLists::ListedEntries() const
{
    std::vector<TInfo2Item*> entries;
    m_entryList->ForEachRow([&](TEntryListModel::TRow& row) {
        if (row.Data.Entry)
            entries.push_back(row.Data.Entry);
    });
    return entries;
}

} // namespace sv
