// What the view's entry list is filled with: a folder's entries, the favourites, the templates and the
// groupings, their order and location column, and the status bar's counts.
#include "view/lists/ViewListContents.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/globals/ProgramTitle.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/EntryTexts.h"
#include "services/texts/FormatText.h"
#include "services/texts/TranslatedTexts.h"
#include "view/MainView.h"
#include "view/MainViewShared.h"
#include "view/ViewActionStates.h"
#include "view/ViewHost.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ListTexts.h"
#include "view/lists/ViewLists.h"

#include <QHeaderView>
#include <QTreeView>

#include <functional>
#include <utility>

namespace sv {

using viewlists::kLocationColumn;
using viewlists::Latin;

TViewListContents::TViewListContents(TMainView& view, TViewLists& lists,
                                     std::function<bool(const TInfo2Item*)> isMarked)
    : m_view(view), m_lists(lists), m_isMarked(std::move(isMarked))
{
}

// The counts go together with the rows, because AddListedItem builds both up again from zero.
void TViewListContents::ClearListed()
{
    m_lists.EntryListModel().Clear();
    FTotal = 0;
    FHidden = 0;
}

QTreeView* TViewListContents::EntriesList() const
{
    return m_lists.EntriesList();
}

void TViewListContents::ShowFavoritesNode()
{
    m_lists.SelectItem(Latin(listtexts::kFavoritesNodeId), QString());
}

void TViewListContents::AddListedItem(TInfo2Item& item, int groupMode, bool hideExpired)
{
    // Counted before the expiry test, so hidden items are part of the total: ten items of which
    // three are expired and hidden show as 10 items (3 hidden).
    ++FTotal;
    item.Tag = &m_view;
    if (hideExpired && item.IsExpired()) {
        ++FHidden;
        return;
    }
    TEntryListModel::TRow* group = nullptr;
    if (groupMode == 1) {
        // In type grouping all folders share the group -1, and entries are grouped by their class
        // number.
        const qint32 id = item.IsGroup ? -1 : static_cast<qint32>(item.InfoClass());
        group = m_lists.EntryListModel().FindGroup([id](const TNodeEntry& row) { return row.GroupID == id; });
        if (group == nullptr)
            group = m_lists.EntryListModel().AddRow(
                nullptr, {nullptr, id, item.IsGroup ? TranslatedTexts.strSGroup : InfoClassToStr(item.InfoClass())});
    } else if (groupMode == 2) {
        if (item.Category.isEmpty()) {
            // In category grouping -1 marks the group for items without a category; every named
            // category has 0 and is told apart by its caption.
            group = m_lists.EntryListModel().FindGroup([](const TNodeEntry& row) { return row.GroupID == -1; });
            if (group == nullptr)
                group = m_lists.EntryListModel().AddRow(nullptr, {nullptr, -1, Latin(listtexts::kNoCategory)});
        } else {
            const QString& category = item.Category;
            group = m_lists.EntryListModel().FindGroup([&](const TNodeEntry& row) {
                // The test for -1 keeps a category that happens to bear the no-category caption
                // out of that group. Case is ignored, so Work and work share one group, captioned
                // by whichever came first.
                return row.GroupID != -1 && row.GroupCaption.compare(category, Qt::CaseInsensitive) == 0;
            });
            if (group == nullptr)
                group = m_lists.EntryListModel().AddRow(nullptr, {nullptr, 0, category});
        }
    }
    // A null group puts the row at the top level, as in an ungrouped list.
    m_lists.EntryListModel().AddRow(group, {&item, 0, {}});
}

void TViewListContents::SortEntries()
{
    // Each list mode has its own sort column, but the direction is read from the header and so
    // carries over from one mode to the next.
    const int column = SortColumns()[static_cast<std::size_t>(m_lists.CurrentListMode)];
    m_lists.EntriesList()->header()->setSortIndicator(column, m_lists.EntriesList()->header()->sortIndicatorOrder());
    m_lists.EntryListModel().sort(column, m_lists.EntriesList()->header()->sortIndicatorOrder());
    m_view.ActionStates().UpdateSortMarks();
}

void TViewListContents::PopulateEntries(TInfo2Items& items)
{
    // Held to the end of the method, so clearing, adding and sorting reach the view as one reset.
    // Without it each AddRow would reset the model by itself.
    const TEntryListUpdate update(m_lists.EntryListModel());
    ClearListed();
    const int grouping = GroupMode();
    // Any other grouping value lists the items flat.
    const int groupMode = grouping == 1 || grouping == 2 ? grouping : 0;
    for (TInfo2Item& item : items)
        AddListedItem(item, groupMode, ProgramOptions.HideExpiredList);
    SortEntries();
}

void TViewListContents::PopulateFavorites()
{
    // The fingerprint has to be read here, before the list is cleared and its selection lost.
    PopulateFavorites(m_lists.FirstSelectedFinger());
}

void TViewListContents::PopulateFavorites(const QString& rememberedFinger)
{
    // The list's reset drops the selection: the remembered row is selected again once the outermost
    // update has ended, found by its fingerprint, as its item may be gone by then.
    if (!rememberedFinger.isEmpty())
        QObject::connect(
            &m_lists.EntryListModel(), &QAbstractItemModel::modelReset, &m_context,
            [this, rememberedFinger] { m_lists.SelectEntryRow(m_lists.FindEntryByFingerprint(rememberedFinger)); },
            Qt::SingleShotConnection);
    const TEntryListUpdate update(m_lists.EntryListModel());
    ClearListed();
    // The list is already empty here, and returning ends the update, so the view is cleared when
    // no file is open.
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

void TViewListContents::PopulateTemplates()
{
    const TEntryListUpdate update(m_lists.EntryListModel());
    ClearListed();
    if (!m_view.WorkingFile())
        return;
    // Templates are listed flat, and expired ones are not hidden.
    for (TInfo2Item& item : m_view.WorkingFile()->InfoTemplates())
        AddListedItem(item, 0, false);
    SortEntries();
}

namespace {

// Every entry below items, depth first in index order, without recursion.
void ForEachEntry(const TInfo2Items& items, const std::function<void(TInfo2Item&)>& visit)
{
    // Each element holds a collection and the index to visit next, so a folder is resumed where it
    // was left. For an entry, a folder holding one entry, and another entry, the three entries
    // come in that order; the folder itself is not visited.
    std::vector<std::pair<const TInfo2Items*, qsizetype>> pending{{&items, 0}};
    while (!pending.empty()) {
        auto& [collection, next] = pending.back();
        if (next >= collection->Count()) {
            pending.pop_back();
            continue;
        }
        // The index is advanced before a subfolder is pushed, since emplace_back may move the
        // elements and leave collection and next dangling. The loop takes both anew on each round.
        TInfo2Item* item = (*collection)[next++];
        if (item->IsGroup)
            pending.emplace_back(&item->SubItems(), 0);
        else
            visit(*item);
    }
}

} // namespace

void TViewListContents::PopulateMatching(int groupMode, const std::function<bool(const TInfo2Item&)>& listed)
{
    const TEntryListUpdate update(m_lists.EntryListModel());
    ClearListed();
    if (!m_view.WorkingFile())
        return;
    ForEachEntry(m_view.WorkingFile()->Passwords(), [&](TInfo2Item& item) {
        // Entries that are turned down are not counted either, so the total covers matching
        // entries only.
        if (listed(item))
            AddListedItem(item, groupMode, ProgramOptions.HideExpiredList);
    });
    SortEntries();
}

void TViewListContents::PopulateTypes(int infoClass)
{
    PopulateMatching(1, [infoClass](const TInfo2Item& item) {
        // The node above the types lists every entry, grouped by type; a single type gives at most
        // one group.
        return infoClass == kGroupingNodeClass || static_cast<int>(item.InfoClass()) == infoClass;
    });
}

void TViewListContents::PopulateCategories(const QString& category)
{
    // Capturing by reference is enough, as PopulateMatching has finished with the predicate when
    // it returns. Entries without a category are left out even for the node above the categories.
    PopulateMatching(2, [&category](const TInfo2Item& item) {
        return !item.Category.isEmpty() &&
               (category.isEmpty() || item.Category.compare(category, Qt::CaseInsensitive) == 0);
    });
}

void TViewListContents::vtEntriesHeaderClick(int column)
{
    QHeaderView* header = m_lists.EntriesList()->header();
    const int current = SortColumns()[static_cast<std::size_t>(m_lists.CurrentListMode)];
    // A second click on the ascending sort column turns it round; any other click starts
    // ascending. With column 2 ascending, clicking 2 gives descending, and clicking 5 then gives 5
    // ascending.
    const Qt::SortOrder order = column == current && header->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    SortColumns()[static_cast<std::size_t>(m_lists.CurrentListMode)] = column;
    // Column and direction must both be stored before SortEntries, which reads them back rather
    // than taking arguments.
    header->setSortIndicator(column, order);
    SortEntries();
}

void TViewListContents::UpdateLocationColumn()
{
    const bool visible = m_lists.CurrentListMode == vmTrash || m_lists.CurrentListMode == vmSearch;
    m_lists.EntriesList()->setColumnHidden(kLocationColumn, !visible);
    // The caption is set only while the column shows; a hidden one keeps its last caption.
    if (visible)
        m_lists.EntryListModel().SetHeaderCaption(
            kLocationColumn,
            Latin(m_lists.CurrentListMode == vmTrash ? listtexts::kOriginalLocation : listtexts::kLocation));
}

void TViewListContents::UpdateStatusBar()
{
    m_view.Host().SetStatusText(m_view, 0, kProgramTitle);
    if (!m_view.WorkingFile()) {
        for (int panel : {2, 3, 4})
            m_view.Host().SetStatusText(m_view, panel, QString());
        return;
    }
    const auto selected = static_cast<std::int64_t>(m_lists.SelectedEntryCount());
    QString items;
    // A selection replaces the item total and the hidden count rather than adding to them.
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

void TViewListContents::RemoveEntryRow(const TInfo2Item* item)
{
    // Only an entry that had a row lowers the total. A hidden one has none, so both counts stay as
    // they were.
    if (m_lists.EntryListModel().RemoveEntry(item) && FTotal > 0)
        --FTotal;
}

void TViewListContents::ShowDetails()
{
    m_lists.ShowDetails();
}

void TViewListContents::SetSortColumn(TViewMode mode, int column)
{
    // Only stores the column; the list keeps its order until SortEntries next runs in that mode.
    m_sortColumns[static_cast<std::size_t>(mode)] = column;
}

} // namespace sv
