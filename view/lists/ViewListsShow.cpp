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
    vtEntries->header()->setSortIndicator(SortColumns()[static_cast<std::size_t>(CurrentListMode)],
                                          vtEntries->header()->sortIndicatorOrder());
    m_hooks.NoteShown(data.Entries);
    switch (data.Mode) {
    case vmTrash:
        m_view.CurFile().CurrentNodeFinger = Latin(listtexts::kRecycleBinNodeId);
        PopulateEntries(*data.Entries);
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
        PopulateFavorites(selectedFinger);
        break;
    case vmTypes:
        PopulateTypes(data.InfoClass);
        break;
    case vmCategories:
        PopulateCategories(data.Category);
        break;
    case vmTemplates:
        m_view.CurFile().CurrentNodeFinger = Latin(listtexts::kTemplatesNodeId);
        PopulateTemplates();
        break;
    default: {
        const TInfo2Item* owner = data.Entries ? data.Entries->Owner() : nullptr;
        m_view.CurFile().CurrentNodeFinger = owner ? owner->FingerPrint : QString();
        if (data.Entries)
            PopulateEntries(*data.Entries);
        break;
    }
    }
    UpdateLocationColumn();
    for (TFolderTreeNode* parent = node->Parent(); parent && parent->Level() > 0; parent = parent->Parent())
        vtFolders->setExpanded(m_folderTree->IndexOf(parent), true);
}

void TViewLists::ShowFavoritesNode()
{
    SelectItem(Latin(listtexts::kFavoritesNodeId), QString());
}

void TViewLists::AddListedItem(TInfo2Item& item, int groupMode, bool hideExpired)
{
    ++FTotal;
    item.Tag = &m_view;
    if (hideExpired && item.IsExpired()) {
        ++FHidden;
        return;
    }
    TEntryListModel::TRow* group = nullptr;
    if (groupMode == 1) {
        const qint32 id = item.IsGroup ? -1 : static_cast<qint32>(item.InfoClass());
        group = m_entryList->FindGroup([id](const TNodeEntry& row) { return row.GroupID == id; });
        if (group == nullptr)
            group = m_entryList->AddRow(
                nullptr, {nullptr, id, item.IsGroup ? TranslatedTexts.strSGroup : InfoClassToStr(item.InfoClass())});
    } else if (groupMode == 2) {
        if (item.Category.isEmpty()) {
            group = m_entryList->FindGroup([](const TNodeEntry& row) { return row.GroupID == -1; });
            if (group == nullptr)
                group = m_entryList->AddRow(nullptr, {nullptr, -1, Latin(listtexts::kNoCategory)});
        } else {
            const QString& category = item.Category;
            group = m_entryList->FindGroup([&](const TNodeEntry& row) {
                return row.GroupID != -1 && row.GroupCaption.compare(category, Qt::CaseInsensitive) == 0;
            });
            if (group == nullptr)
                group = m_entryList->AddRow(nullptr, {nullptr, 0, category});
        }
    }
    m_entryList->AddRow(group, {&item, 0, {}});
}

void TViewLists::SortEntries()
{
    const int column = SortColumns()[static_cast<std::size_t>(CurrentListMode)];
    vtEntries->header()->setSortIndicator(column, vtEntries->header()->sortIndicatorOrder());
    m_entryList->sort(column, vtEntries->header()->sortIndicatorOrder());
    m_view.ActionStates().UpdateSortMarks();
}

void TViewLists::PopulateEntries(TInfo2Items& items)
{
    const TEntryListUpdate update(*m_entryList);
    m_entryList->Clear();
    FTotal = 0;
    FHidden = 0;
    const int grouping = GroupMode();
    const int groupMode = grouping == 1 || grouping == 2 ? grouping : 0;
    for (TInfo2Item& item : items)
        AddListedItem(item, groupMode, ProgramOptions.HideExpiredList);
    SortEntries();
}

void TViewLists::PopulateFavorites()
{
    PopulateFavorites(FirstSelectedFinger());
}

QString TViewLists::FirstSelectedFinger() const
{
    const std::vector<TInfo2Item*> selected = SelectedListItems();
    return selected.empty() ? QString() : selected.front()->FingerPrint;
}

void TViewLists::PopulateFavorites(const QString& rememberedFinger)
{
    // The list's reset drops the selection: the remembered row is selected again once the outermost
    // update has ended, found by its fingerprint, as its item may be gone by then.
    if (!rememberedFinger.isEmpty())
        QObject::connect(
            m_entryList, &QAbstractItemModel::modelReset, &m_context,
            [this, rememberedFinger] { SelectEntryRow(FindEntryByFingerprint(rememberedFinger)); },
            Qt::SingleShotConnection);
    const TEntryListUpdate update(*m_entryList);
    FTotal = 0;
    FHidden = 0;
    m_entryList->Clear();
    if (!m_view.WorkingFile())
        return;
    QStringList& favorites = m_view.WorkingFile()->Favorites;
    for (qsizetype line = favorites.size() - 1; line >= 0; --line) {
        TInfo2Item* item = m_view.WorkingFile()->FindItem(favorites[line]);
        if (item == nullptr) {
            // A favourite whose item is gone; dropping it is no change of the database.
            favorites.removeAt(line);
            continue;
        }
        AddListedItem(*item, 0, ProgramOptions.HideExpiredList);
    }
    SortEntries();
}

void TViewLists::PopulateTemplates()
{
    const TEntryListUpdate update(*m_entryList);
    m_entryList->Clear();
    FTotal = 0;
    FHidden = 0;
    if (!m_view.WorkingFile())
        return;
    for (TInfo2Item& item : m_view.WorkingFile()->InfoTemplates())
        AddListedItem(item, 0, false);
    SortEntries();
}

namespace {

// Every entry below items, depth first in index order, without recursion.
void ForEachEntry(const TInfo2Items& items, const std::function<void(TInfo2Item&)>& visit)
{
    std::vector<std::pair<const TInfo2Items*, qsizetype>> pending{{&items, 0}};
    while (!pending.empty()) {
        auto& [collection, next] = pending.back();
        if (next >= collection->Count()) {
            pending.pop_back();
            continue;
        }
        TInfo2Item* item = (*collection)[next++];
        if (item->IsGroup)
            pending.emplace_back(&item->SubItems(), 0);
        else
            visit(*item);
    }
}

} // namespace

void TViewLists::PopulateMatching(int groupMode, const std::function<bool(const TInfo2Item&)>& listed)
{
    const TEntryListUpdate update(*m_entryList);
    m_entryList->Clear();
    FTotal = 0;
    FHidden = 0;
    if (!m_view.WorkingFile())
        return;
    ForEachEntry(m_view.WorkingFile()->Passwords(), [&](TInfo2Item& item) {
        if (listed(item))
            AddListedItem(item, groupMode, ProgramOptions.HideExpiredList);
    });
    SortEntries();
}

void TViewLists::PopulateTypes(int infoClass)
{
    PopulateMatching(1, [infoClass](const TInfo2Item& item) {
        return infoClass == kGroupingNodeClass || static_cast<int>(item.InfoClass()) == infoClass;
    });
}

void TViewLists::PopulateCategories(const QString& category)
{
    PopulateMatching(2, [&category](const TInfo2Item& item) {
        return !item.Category.isEmpty() &&
               (category.isEmpty() || item.Category.compare(category, Qt::CaseInsensitive) == 0);
    });
}

void TViewLists::vtEntriesHeaderClick(int column)
{
    QHeaderView* header = vtEntries->header();
    const int current = SortColumns()[static_cast<std::size_t>(CurrentListMode)];
    const Qt::SortOrder order = column == current && header->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    SortColumns()[static_cast<std::size_t>(CurrentListMode)] = column;
    header->setSortIndicator(column, order);
    SortEntries();
}

void TViewLists::UpdateLocationColumn()
{
    const bool visible = CurrentListMode == vmTrash || CurrentListMode == vmSearch;
    vtEntries->setColumnHidden(kLocationColumn, !visible);
    if (visible)
        m_entryList->SetHeaderCaption(
            kLocationColumn, Latin(CurrentListMode == vmTrash ? listtexts::kOriginalLocation : listtexts::kLocation));
}

void TViewLists::UpdateStatusBar()
{
    m_view.Host().SetStatusText(m_view, 0, kProgramTitle);
    if (!m_view.WorkingFile()) {
        for (int panel : {2, 3, 4})
            m_view.Host().SetStatusText(m_view, panel, QString());
        return;
    }
    const auto selected = static_cast<std::int64_t>(SelectedEntryCount());
    QString items;
    if (selected > 0) {
        items = FormatText(QString::fromUtf8(listtexts::txtSelected), {selected});
    } else {
        items = FormatText(QString::fromUtf8(listtexts::txtItems), {std::int64_t{FTotal}});
        if (FHidden > 0)
            items +=
                QLatin1Char(' ') + FormatText(QString::fromUtf8(listtexts::txtHiddenItems), {std::int64_t{FHidden}});
    }
    m_view.Host().SetStatusText(m_view, 2, items);
    TInfo2Items& top = m_view.WorkingFile()->Passwords();
    top.UpdateItemsCount();
    m_view.Host().SetStatusText(m_view, 3,
                                FormatText(QString::fromUtf8(listtexts::IDS_GP),
                                           {std::int64_t{top.GroupsCount()}, std::int64_t{top.ItemsCount()}}));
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
    ShowDetails();
    if (ITopBar* bar = m_view.Host().TopBar(); bar != nullptr && bar->ShowsDatabase(*m_view.WorkingFile()))
        bar->UpdateSelectedFolder();
}

void TViewLists::RemoveEntryRow(const TInfo2Item* item)
{
    if (m_entryList->RemoveEntry(item) && FTotal > 0)
        --FTotal;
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
