/*
 * Turns changes into signals that carry only fingerprints and a collection number. When a queued
 * call runs, FindCollection leads from these back to a live collection, or to none.
 */
#include "view/ViewChangeQueue.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"

#include <QCoreApplication>
#include <QEvent>

namespace sv {

TViewChangeQueue::TViewChangeQueue() = default;

void TViewChangeQueue::QueueItemsAdded(const TPassFile& database, const TInfo2Items& collection)
{
    const TInfo2Item* owner = collection.Owner();
    // Matters only without an owner folder; FindCollection ignores the number when a folder
    // fingerprint is given.
    const TTopCollection top = collection.FIsTrash       ? TTopCollection::TrashCan
                               : collection.FIsTemplates ? TTopCollection::Templates
                                                         : TTopCollection::Passwords;
    emit ItemsAdded(database.FingerPrint, owner != nullptr ? owner->FingerPrint : QString(), static_cast<int>(top));
}

void TViewChangeQueue::QueueItemUpdated(const TPassFile& database, const TInfo2Item& item)
{
    emit ItemUpdated(database.FingerPrint, item.FingerPrint);
}

void TViewChangeQueue::RunQueued()
{
    // Delivers only queued calls whose receiver is this object; those posted to other objects keep
    // waiting.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

TInfo2Items* TViewChangeQueue::FindCollection(const TPassFile& database, const QString& folder, int top)
{
    if (!folder.isEmpty()) {
        // The fingerprint may by now name nothing, or an entry that is not a folder; both give
        // nullptr.
        TInfo2Item* owner = database.FindItem(folder);
        return owner != nullptr && owner->IsGroup ? &owner->SubItems() : nullptr;
    }
    switch (static_cast<TTopCollection>(top)) {
    case TTopCollection::TrashCan:
        return &database.TrashCan();
    case TTopCollection::Templates:
        return &database.InfoTemplates();
    case TTopCollection::Passwords:
        break;
    }
    return &database.Passwords();
}

} // namespace sv
