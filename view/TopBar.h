#pragma once

namespace sv {

class TInfo2Item;
class TInfo2Items;
class TPassFile;

// What a database view asks of the top bar while the program is in top-bar mode and the bar exists.
class ITopBar
{
public:
    virtual ~ITopBar() = default;
    // Whether the bar shows this database.
    virtual bool ShowsDatabase(const TPassFile& database) const = 0;
    // The entry chosen in the bar, and the folder whose entries its entry box lists (none while it lists
    // the favourites, an entry type or a category).
    virtual TInfo2Item* SelectedItem() const = 0;
    virtual TInfo2Items* SelectedCollection() const = 0;
    // Shows the item in the bar's trees and selects it.
    virtual void DoLocateInfoItem(TInfo2Item& item) = 0;
    // Chooses the bar's favourites node.
    virtual void SelectFavorites() = 0;
    // Builds the bar's folder and entry trees again from its database.
    virtual void InitTrees() = 0;
    // Lists the selected folder of the bar again.
    virtual void UpdateSelectedFolder() = 0;
    // Gives the entry's line in the bar's entry list the entry's description.
    virtual void RenameEntry(const TInfo2Item& entry) = 0;
    // Gives the bar's search box the focus; false when it cannot take it.
    virtual bool FocusSearchBox() = 0;
};

} // namespace sv
