#pragma once

namespace sv {

class TInfo2Item;
class TPassFile;

// What a database view asks of the top bar while the program is in top-bar mode and the bar exists.
class ITopBar
{
public:
    virtual ~ITopBar() = default;
    // Whether the bar shows this database.
    virtual bool ShowsDatabase(const TPassFile& database) const = 0;
    // Shows the item in the bar's trees and selects it.
    virtual void DoLocateInfoItem(TInfo2Item& item) = 0;
    // Builds the bar's folder and entry trees again from its database.
    virtual void InitTrees() = 0;
    // Lists the selected folder of the bar again.
    virtual void UpdateSelectedFolder() = 0;
    // Gives the entry's line in the bar's entry list the entry's description.
    virtual void RenameEntry(const TInfo2Item& entry) = 0;
};

} // namespace sv
