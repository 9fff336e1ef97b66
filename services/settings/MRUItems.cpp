/*
 * Copies and searches the entries for recently used databases and names the properties published
 * for each. Both searches compare Path, whatever their parameter is called, ignore case and return
 * the first match, which the list goes on owning.
 */
#include "services/settings/MRUItems.h"

#include "core/model/ModelTypes.h"

#include <memory>

namespace sv {

void TMRUItem::Assign(const TMRUItem& source)
{
    if (&source != this)
        CopyPublishedProperties(Properties(), *this, source);
}

// The XML reader finds a property by its name, so changing one here loses that value from files
// already written.
std::span<const TPublishedProperty<TMRUItem>> TMRUItem::Properties()
{
    using namespace published;
    using T = TMRUItem;
    auto name = [](const char* text) { return QLatin1StringView(text); };
    static const TPublishedProperty<T> properties[] = {
        Field<&T::UUID>(name("UUID"), {}),
        Field<&T::FileName>(name("FileName"), {}),
        NoDefault(Field<&T::Location>(name("Location"), flLocal, kFileLocationNames)),
        Field<&T::FileStorageUUID>(name("FileStorageUUID"), {}),
        Field<&T::Path>(name("Path"), {}),
        Field<&T::Opened>(name("Opened"), 0),
        NoDefault(Field<&T::Size>(name("Size"), 0)),
        NoDefault(Field<&T::IsFavorited>(name("IsFavorited"), false, kBooleanNames)),
        Field<&T::LastNodeFinger>(name("LastNodeFinger"), {}),
        Field<&T::LastItemFinger>(name("LastItemFinger"), {}),
    };
    return properties;
}

TMRUItem* TMRUItems::Add()
{
    return Append(std::make_unique<TMRUItem>());
}

void TMRUItems::Assign(const TMRUItems& source)
{
    // Without this check Clear would empty the source before anything is copied.
    if (&source == this)
        return;
    Clear();
    for (const TMRUItem& item : source)
        Add()->Assign(item);
}

TMRUItem* TMRUItems::FindByDisplayName(const QString& path) const
{
    for (TMRUItem& item : *this)
        if (item.Path.compare(path, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

TMRUItem* TMRUItems::FindItem(const QString& storageUuid, const QString& fileName) const
{
    // Both parts must agree, so the same path on two storages stays two entries; an empty
    // storageUuid finds entries that have no storage.
    for (TMRUItem& item : *this)
        if (item.FileStorageUUID.compare(storageUuid, Qt::CaseInsensitive) == 0 &&
            item.Path.compare(fileName, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

} // namespace sv
