#pragma once

#include "core/common/FileLocation.h"

#include <QString>

#include <vector>

namespace sv {

class TInfo2Item;
class TInfo2Items;
class TPassFile;

// The shared entry image list holds the built-in images first; custom icon k of a database is
// image kBuiltInEntryImages + k.
inline constexpr int kBuiltInEntryImages = 135;
inline constexpr int kPasswordImage = 0;
inline constexpr int kFolderImage = 3;
inline constexpr int kDatabaseImage = 4;

// What the entry images need of a database's custom icons.
class ICustomIcons
{
public:
    virtual ~ICustomIcons() = default;
    virtual int Count() const = 0;
    virtual bool IsHidden(int index) const = 0;
};

int InfoClassToImageIndex(int infoClass);
// The image in the storage-kind list; -1 for a removable drive.
int FileLocationToImageIndex(int location);

// The image to show for an entry or folder: its built-in image, or its custom icon while that icon
// exists and is visible, else the fallback (folder or password image). Never an index outside the
// list. icons may be none: a database without custom icons.
int ItemImageIndex(const ICustomIcons* icons, const TInfo2Item& item);
// The same for the database's root, whose fallback is the database image.
int DatabaseRootImageIndex(const ICustomIcons* icons, int imageIndex, bool imageCustom);
// Gives the item the default image of a folder or of its entry type.
void ResetItemImage(TInfo2Item& item);

// One row of a folder picker: the data is the collection an entry is moved or copied into.
struct TGroupComboItem
{
    QString Caption;
    int Indent = 0;
    int ImageIndex = 0;
    int SelectedImageIndex = 0;
    TInfo2Items* Data = nullptr;
};

// The root, then every folder depth first, the folders of each level sorted by title without case.
std::vector<TGroupComboItem> GroupComboItems(const TPassFile& database, const ICustomIcons* icons);
int IndexOfComboItemData(const std::vector<TGroupComboItem>& items, const TInfo2Items* data);

} // namespace sv
