/*
 * Declares a recently used database and the list that owns such entries; Items and the lookups
 * hand out pointers that last only as long as their entry stays in the list.
 */
#pragma once

#include "core/common/DateTimes.h"
#include "core/common/FileLocation.h"
#include "core/common/OwnedList.h"
#include "core/common/Published.h"

#include <QString>

#include <span>

namespace sv {

// One recently used database.
class TMRUItem
{
public:
    QString UUID;
    QString FileName;
    TFileLocation Location = flLocal;
    // Together with Path, the key that FindItem looks for.
    QString FileStorageUUID;
    QString Path;
    TDateTime Opened = 0;
    qint32 Size = 0;
    bool IsFavorited = false;
    QString LastNodeFinger;
    QString LastItemFinger;

    void Assign(const TMRUItem& source);

    static std::span<const TPublishedProperty<TMRUItem>> Properties();
};

class TMRUItems : public TOwnedList<TMRUItem>
{
public:
    TMRUItem* Add();
    TMRUItem* Items(qsizetype index) const { return (*this)[index]; }
    // Copies the values into the entry already there, so pointers to it stay valid.
    void SetItems(qsizetype index, const TMRUItem& item) { (*this)[index]->Assign(item); }
    void Assign(const TMRUItems& source);

    // Case-insensitive; none when nothing matches.
    TMRUItem* FindByDisplayName(const QString& path) const;
    TMRUItem* FindItem(const QString& storageUuid, const QString& fileName) const;
};

} // namespace sv
