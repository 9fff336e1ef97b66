#pragma once

#include "core/model/ModelTypes.h"

#include <QString>

class QTreeView;

namespace sv {

// The order and grouping of a view's lists and the favourites list, as the order commands see them.
// The view answers it.
class IViewListOrder
{
public:
    virtual ~IViewListOrder() = default;

    // The entry list, whose header carries the sort indicator.
    virtual QTreeView* EntriesList() const = 0;
    // Sorts the listed rows by the sort column of the current list mode.
    virtual void SortEntries() = 0;
    virtual void SetSortColumn(TViewMode mode, int column) = 0;
    virtual int GroupMode() const = 0;
    virtual void SetGroupMode(int groupMode) = 0;
    // The direction of the folder tree's order; it reverses real folders only.
    virtual bool FolderSortDescending() const = 0;
    virtual void SetFolderSortDescending(bool descending) = 0;

    virtual void ShowFavoritesNode() = 0;
    // The favourites; the row of the remembered item (by default the first selected one) is selected again.
    virtual void PopulateFavorites() = 0;
    virtual void PopulateFavorites(const QString& rememberedFinger) = 0;
    // The database's entry templates.
    virtual void PopulateTemplates() = 0;
    // The details pane and the action states follow the selection.
    virtual void ShowDetails() = 0;
};

} // namespace sv
