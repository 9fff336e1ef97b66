#pragma once

#include "view/commands/CommandGroup.h"

#include <vector>

namespace sv {

class TInfo2Item;
class TInfo2Items;

// The folders shown one after another, for Back and Forward; the last of FHistoryBack is the one shown.
struct TFolderHistory
{
    std::vector<TInfo2Items*> FHistoryBack;
    std::vector<TInfo2Items*> FHistoryForward;

    // The folder shown now joins the back list unless it is its last already.
    void NoteShown(TInfo2Items* folder);
    void Clear();
};

// Favourites, the order of the list and the folder tree, grouping, navigation and the recycle bin.
class TOrderCommands : public TViewCommandGroup
{
public:
    explicit TOrderCommands(const TViewCommandContext& context);

    void acMoveUpExecute();
    void acMoveDownExecute();
    void acAddToFavoritesExecute();
    // Appends the items' fingerprints that the favourites do not hold yet; true when any was added.
    bool AddFavorites(const std::vector<TInfo2Item*>& items);
    void acRemoveFromFavoritesExecute();
    void acFavoritesMoveUpExecute();
    void acFavoritesMoveDownExecute();
    void acSortFavExecute(bool ascending);
    void acFavoritesExecute();
    void acSortAscExecute();
    void acSortDescExecute();
    void acSortByExecute(int column);
    void acSortGroupExecute(int treeSort);
    void acSortGroupAscExecute(bool ascending);
    void acGroupNoneExecute(int groupMode);
    void acBackGroupExecute();
    void acForwardGroupExecute();
    void acUpGroupExecute();
    void acExpandAllExecute();
    void acCollapseAllExecute();
    void acEmptyRecyleBinExecute();
    void acRestoreFromBinExecute(bool all = false);

    TFolderHistory& History() { return m_history; }
    const TFolderHistory& History() const { return m_history; }

    // Binds the group's rows of the action table.
    void BindCommands();

private:
    void MoveEntryInFolder(int direction);
    // What a favourites command acts on: the shown folder while the tree has the focus, else the selected
    // entries where the list may give them.
    std::vector<TInfo2Item*> FavoriteTargets(bool fromList) const;
    void MoveFavorite(int direction);
    void UpdateTreeSortMarks();

    TFolderHistory m_history;
};

} // namespace sv
