/*
 * Maps a tree node's mode to calls on the listing, reporting the node to remember, where the mode
 * has one, before asking for its rows.
 */
#include "view/lists/NodeListing.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "view/foldertree/FolderTreeModel.h"
#include "view/lists/ListTexts.h"

namespace sv {

bool ListNodeEntries(const TNodeFolder& data, INodeListing& listing)
{
    switch (data.Mode) {
    case vmTrash:
        listing.CurrentNode(QLatin1String(listtexts::kRecycleBinNodeId));
        listing.Entries(data.Entries);
        return true;
    case vmFavorites:
        // FavoriteFolder is asked before CurrentNode, so a favourite shown as its folder does not
        // record the favourites node.
        if (data.Entries && data.Entries->Owner() && listing.FavoriteFolder(*data.Entries))
            return false;
        listing.CurrentNode(QLatin1String(listtexts::kFavoritesNodeId));
        listing.Favorites();
        return true;
    case vmTypes:
        listing.Types(data.InfoClass);
        return true;
    case vmCategories:
        listing.Categories(data.Category);
        return true;
    case vmTemplates:
        // Without templates the node falls through to the plain folder listing below, which
        // records the owner's fingerprint, or an empty one when there is no owner.
        if (listing.HasTemplates()) {
            listing.CurrentNode(QLatin1String(listtexts::kTemplatesNodeId));
            listing.Templates();
            return true;
        }
        break;
    default:
        break;
    }
    const TInfo2Item* owner = data.Entries ? data.Entries->Owner() : nullptr;
    listing.CurrentNode(owner ? owner->FingerPrint : QString());
    listing.Entries(data.Entries);
    return true;
}

} // namespace sv
