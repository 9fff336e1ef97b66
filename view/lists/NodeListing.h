#pragma once

#include <QString>

namespace sv {

class TInfo2Items;
struct TNodeFolder;

// How one entry list fills itself for a folder-tree node; the database view and the top bar each answer
// it, and ListNodeEntries picks the filling by what the node stands for.
class INodeListing
{
public:
    virtual ~INodeListing() = default;

    // The fingerprint the database's record keeps as the node shown.
    virtual void CurrentNode(const QString& finger) = 0;
    // A folder's entries or the recycle bin's; none for a node without them.
    virtual void Entries(TInfo2Items* entries) = 0;
    // A favourite that is a folder stands for the folder itself: true when nothing more is to be listed.
    virtual bool FavoriteFolder(TInfo2Items& folder) = 0;
    virtual void Favorites() = 0;
    virtual void Types(int infoClass) = 0;
    virtual void Categories(const QString& category) = 0;
    // The entry templates, where the list has them; elsewhere their node lists as a folder.
    virtual bool HasTemplates() const = 0;
    virtual void Templates() = 0;
};

// Fills the list for the node; false when a favourite folder was shown as the folder itself.
bool ListNodeEntries(const TNodeFolder& data, INodeListing& listing);

} // namespace sv
