#pragma once

#include "core/model/ModelTypes.h"
#include "view/ViewListOrder.h"

#include <QCollator>
#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>

class QTreeView;

namespace sv {

inline constexpr int kViewModes = vmTemplates + 1;

class TFolderTreeNode;
class TInfo2Item;
class TInfo2Items;
class TMainView;
class TViewLists;
struct TEntryListContext;
struct TNodeEntry;

// What the view's entry list is filled with and how: a folder's entries, the favourites, the templates
// and the groupings, their order and grouping, the texts and images of the rows of both lists, and the
// status bar's counts. Owned by the view beside its lists, made in its constructor; the order commands
// see it as the view's list order.
class TViewListContents : public IViewListOrder
{
public:
    // isMarked: rows copied or cut are drawn dimmed until the paste.
    TViewListContents(TMainView& view, TViewLists& lists, std::function<bool(const TInfo2Item*)> isMarked);
    TViewListContents(const TViewListContents&) = delete;
    TViewListContents& operator=(const TViewListContents&) = delete;

    // The entries listed (or found) and the expired ones of them left out.
    qint32 FTotal = 0;
    qint32 FHidden = 0;

    // The fillings of the entry list.
    void ShowFavoritesNode() override;
    void PopulateEntries(TInfo2Items& items);
    void PopulateFavorites() override;
    void PopulateFavorites(const QString& rememberedFinger) override;
    void PopulateTemplates() override;
    void PopulateTypes(int infoClass);
    void PopulateCategories(const QString& category);
    // Lists the item (below its grouping row in group modes 1 and 2) and counts it.
    void AddListedItem(TInfo2Item& item, int groupMode, bool hideExpired);
    // Takes an item out of the list before it is freed, so that no row outlives its item.
    void RemoveEntryRow(const TInfo2Item* item);
    void UpdateLocationColumn();
    // The main window's status bar: the application title, the list's counts and the database's totals.
    void UpdateStatusBar();

    // The order and grouping.
    QTreeView* EntriesList() const override;
    void SortEntries() override;
    void SetSortColumn(TViewMode mode, int column) override;
    void vtEntriesHeaderClick(int column);
    // The sort column of each list mode.
    std::array<qint32, kViewModes>& SortColumns() { return m_sortColumns; }
    const std::array<qint32, kViewModes>& SortColumns() const { return m_sortColumns; }
    // The grouping of the entry list (the options' GroupMode at first).
    int GroupMode() const override { return FGroupMode; }
    void SetGroupMode(int groupMode) override { FGroupMode = groupMode; }
    // The order of the folder tree's real folders, and the collation of the names both lists sort by.
    bool FolderSortDescending() const override { return FFolderSortDescending; }
    void SetFolderSortDescending(bool descending) override { FFolderSortDescending = descending; }
    QCollator& Collator() { return m_collator; }
    void ShowDetails() override;

    // The texts and images of the rows, as the lists' models show them.
    TEntryListContext ListContext() const;
    QString GetFolderCellText(const TFolderTreeNode* node) const;
    int GetFolderImageIndex(const TFolderTreeNode* node) const;
    QVariant FolderDisplay(const TFolderTreeNode& node, int column, int role) const;
    QVariant EntryDisplay(const TNodeEntry& node, int column, int role) const;

private:
    TMainView& m_view;
    TViewLists& m_lists;
    std::function<bool(const TInfo2Item*)> m_isMarked;
    // The receiver of the list's connections, so that none outlives the part.
    QObject m_context;
    std::array<qint32, kViewModes> m_sortColumns{};
    qint32 FGroupMode = 0;
    bool FFolderSortDescending = false;
    QCollator m_collator;

    QVariant ListImage(int index) const;
    // Empties the list and its counts.
    void ClearListed();
    // Fills the list with every entry of the database that listed accepts, in the given group mode.
    void PopulateMatching(int groupMode, const std::function<bool(const TInfo2Item&)>& listed);
};

} // namespace sv
