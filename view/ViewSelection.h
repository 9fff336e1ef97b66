#pragma once

#include "core/model/ModelTypes.h"

#include <vector>

class QTreeView;

namespace sv {

class TFolderTreeNode;
class TInfo2Item;
class TInfo2Items;
class TViewFolderTreeModel;

// What a view's lists show and select, and the moves that show something, as its command groups see
// them. The view answers it.
class IViewSelection
{
public:
    virtual ~IViewSelection() = default;

    // In top-bar mode the bar answers for the database it shows.
    virtual TInfo2Item* ActiveInfoItem() const = 0;
    virtual TInfo2Items* ActiveInfoItems() const = 0;
    virtual TInfo2Items* ActiveCollection() const = 0;
    virtual std::vector<TInfo2Item*> SelectedListItems() const = 0;
    // The first of them in list order; none when no entry is selected.
    virtual TInfo2Item* FirstSelectedListItem() const = 0;
    virtual TFolderTreeNode* SelectedFolderNode() const = 0;
    // What the entry list shows: a folder, the favourites, search results, the recycle bin, ...
    virtual TViewMode ListMode() const = 0;

    virtual void RefreshCurrentView() = 0;
    virtual void BuildTree() = 0;
    virtual void ShowFolder(TFolderTreeNode* node) = 0;
    virtual void SelectItem(TInfo2Item* item) = 0;
    // Selects the item's row alone when the list shows it.
    virtual void SelectEntryRow(const TInfo2Item* item) = 0;
    // Selects the folder's node in the tree and shows its contents.
    virtual void SelectAndShowNode(TFolderTreeNode* node) = 0;
    // Shows the folder that holds the item and selects its row, in top-bar mode too.
    virtual void DoLocateInfoItem(TInfo2Item* item) = 0;
    // Empties both lists, whose rows point at items, before items of the database change hands.
    virtual void ForgetListedItems() = 0;
    // Shows the item where it lies; in top-bar mode the top bar shows it instead.
    virtual void LocateInfoItem(TInfo2Item* item) = 0;
    virtual TFolderTreeNode* FindFolderNode(const TInfo2Items* items) const = 0;

    // The folder tree, where a folder's caption is edited in place.
    virtual QTreeView* FoldersTree() const = 0;
    virtual TViewFolderTreeModel& FolderTreeModel() const = 0;
    // An in-place edit of a folder's caption is open; the folder it edits.
    virtual bool FolderCaptionEdited() const = 0;
    virtual void SetEditedFolder(TInfo2Items* folder) = 0;
};

} // namespace sv
