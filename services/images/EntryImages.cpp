/*
 * Works out which image an entry, a folder or the database shows, as an index into one combined
 * list with the built-in images first and the custom icons after them. Stored indexes pass through
 * ResolveImage, which puts a fallback in place of one that cannot be used. GroupComboItems
 * flattens the folder tree into rows whose Data points into the database, so the rows must not
 * outlive it.
 */
#include "services/images/EntryImages.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/texts/EntryTexts.h"

#include <algorithm>
#include <array>

namespace sv {
namespace {

int ResolveImage(const ICustomIcons* icons, int index, bool custom, int fallback)
{
    // Without icons the count is 0, so a custom index is turned away below before icons would be
    // dereferenced.
    const int customCount = icons ? icons->Count() : 0;
    if (index < 0 || index >= customCount + kBuiltInEntryImages)
        return fallback;
    if (!custom)
        return index;
    // A custom icon that no longer exists would point outside the list.
    if (index >= customCount || icons->IsHidden(index))
        return fallback;
    // Custom icons are numbered from 0 on their own, so number 3 becomes kBuiltInEntryImages + 3
    // in the combined list.
    return index + kBuiltInEntryImages;
}

// Goes depth first: a folder is followed by all its subfolders before its next sibling, so order
// and depth together describe the tree.
void AddFolders(const TInfo2Items& collection, int depth, const ICustomIcons* icons,
                std::vector<TGroupComboItem>& items)
{
    // Pointers are sorted instead of the items, which leaves the database's own order alone.
    std::vector<TInfo2Item*> folders;
    for (TInfo2Item& item : collection)
        if (item.IsGroup)
            folders.push_back(&item);
    // Stable, so folders whose names differ only in case keep their stored order.
    std::stable_sort(folders.begin(), folders.end(), [](const TInfo2Item* a, const TInfo2Item* b) {
        return QString::compare(a->ID, b->ID, Qt::CaseInsensitive) < 0;
    });
    for (TInfo2Item* folder : folders) {
        const int image = ItemImageIndex(icons, *folder);
        items.push_back({folder->ID, depth, image, image, &folder->SubItems()});
        AddFolders(folder->SubItems(), depth + 1, icons, items);
    }
}

} // namespace

int InfoClassToImageIndex(int infoClass)
{
    // The class number is the position in the table, so entries must not be reordered: class 1
    // gives 126, while -1 and 14 lie outside and give 0.
    static constexpr std::array<int, 14> kImages{0, 126, 128, 129, 131, 127, 132, 133, 123, 125, 124, 130, 0, 134};
    return infoClass >= 0 && infoClass < int(kImages.size()) ? kImages[std::size_t(infoClass)] : 0;
}

int FileLocationToImageIndex(int location)
{
    switch (location) {
    case flLocal:
        return 1;
    case flDIZServer:
        return 2;
    case flInternet:
        return 3;
    case flDropbox:
        return 4;
    case flGoogleDrive:
        return 5;
    case flOneDrive:
        return 6;
    case flBoxNet:
        return 7;
    case flHiDrive:
        return 8;
    default:
        // An unknown location gives -1, which is no image at all, unlike the 0 of
        // InfoClassToImageIndex.
        return -1;
    }
}

int ItemImageIndex(const ICustomIcons* icons, const TInfo2Item& item)
{
    return ResolveImage(icons, item.ImageIndex, item.ImageCustom, item.IsGroup ? kFolderImage : kPasswordImage);
}

int DatabaseRootImageIndex(const ICustomIcons* icons, int imageIndex, bool imageCustom)
{
    return ResolveImage(icons, imageIndex, imageCustom, kDatabaseImage);
}

void ResetItemImage(TInfo2Item& item)
{
    item.ImageIndex = item.IsGroup ? kFolderImage : InfoClassToImageIndex(item.InfoClass());
    // Must be reset along with the index, or ResolveImage would take the built-in number for that
    // of a custom icon.
    item.ImageCustom = false;
    item.ImageName.clear();
}

std::vector<TGroupComboItem> GroupComboItems(const TPassFile& database, const ICustomIcons* icons)
{
    std::vector<TGroupComboItem> items;
    // The root row is always present, so a database without folders still gives one row; its
    // folders start at depth 1.
    items.push_back({RootGroupCaption(), 0, kDatabaseImage, kDatabaseImage, &database.Passwords()});
    AddFolders(database.Passwords(), 1, icons, items);
    return items;
}

// Compares addresses, so data must come from the same database object as the rows. The root's list
// gives 0; nullptr matches no row and gives -1.
int IndexOfComboItemData(const std::vector<TGroupComboItem>& items, const TInfo2Items* data)
{
    const auto found =
        std::find_if(items.begin(), items.end(), [data](const TGroupComboItem& item) { return item.Data == data; });
    return found == items.end() ? -1 : int(found - items.begin());
}

} // namespace sv
