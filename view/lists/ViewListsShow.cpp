// What the view's lists show: a folder, the favourites, the templates and the groupings, their order
// and location column, the status bar's counts and the in-place rename of a folder.
#include "view/lists/NodeListing.h"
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
#include "view/lists/ViewFolderTreeModel.h"

#include <QHeaderView>
#include <QTreeView>

#include <functional>
#include <utility>

namespace sv {

using viewlists::IsRealFolder;
using viewlists::kLocationColumn;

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
    // The view's list: every kind of node, a favourite folder selected in the tree.
    class TViewNodeListing : public INodeListing
    {
    public:
        TViewNodeListing(TViewLists& lists, const QString& selectedFinger)
            : m_lists(lists), m_selectedFinger(selectedFinger)
        {
        }
        void CurrentNode(const QString& finger) override { m_lists.m_view.CurFile().CurrentNodeFinger = finger; }
        void Entries(TInfo2Items* entries) override
        {
            if (entries)
                m_lists.m_view.ListContents().PopulateEntries(*entries);
        }
        bool FavoriteFolder(TInfo2Items& folder) override
        {
            if (TFolderTreeNode* node = m_lists.FindFolderNode(&folder)) {
                m_lists.m_selectingNode = true;
                m_lists.vtFolders->setCurrentIndex(m_lists.m_folderTree->IndexOf(node));
                m_lists.m_selectingNode = false;
                m_lists.ShowFolderContents(node);
            }
            return true;
        }
        void Favorites() override { m_lists.m_view.ListContents().PopulateFavorites(m_selectedFinger); }
        void Types(int infoClass) override { m_lists.m_view.ListContents().PopulateTypes(infoClass); }
        void Categories(const QString& category) override
        {
            m_lists.m_view.ListContents().PopulateCategories(category);
        }
        bool HasTemplates() const override { return true; }
        void Templates() override { m_lists.m_view.ListContents().PopulateTemplates(); }

    private:
        TViewLists& m_lists;
        const QString& m_selectedFinger;
    };
    TViewNodeListing listing(*this, selectedFinger);
    if (!ListNodeEntries(data, listing))
        return;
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
