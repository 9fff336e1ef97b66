#pragma once

#include <QObject>
#include <QString>

namespace sv {

class TInfo2Item;
class TInfo2Items;
class TPassFile;

// The changes through the view that its tree and list show once the event loop comes back to them.
// A queued change names its database, folder and item by fingerprint only, looked up when it runs:
// an item freed in between, or a new one made at its address, is never named.
class TViewChangeQueue : public QObject
{
    Q_OBJECT

public:
    // Which collection of a database a folder fingerprint-less change names.
    enum class TTopCollection : int { Passwords, TrashCan, Templates };

    TViewChangeQueue();

    // Items were added to the collection; the view shows them when the call runs.
    void QueueItemsAdded(const TPassFile& database, const TInfo2Items& collection);
    // The item changed; the view paints it again when the call runs.
    void QueueItemUpdated(const TPassFile& database, const TInfo2Item& item);
    // Runs the calls still queued now, as a batch's end does.
    void RunQueued();

    // The collection a queued change names in the database: the folder with that fingerprint, or the
    // top-level collection when there is none; nullptr when no such folder is there any more.
    static TInfo2Items* FindCollection(const TPassFile& database, const QString& folder, int top);

signals:
    // Emitted when a change is queued; the view's queued connections run it later.
    void ItemsAdded(const QString& database, const QString& folder, int top);
    void ItemUpdated(const QString& database, const QString& item);
};

} // namespace sv
