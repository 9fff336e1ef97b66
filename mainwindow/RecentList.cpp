/*
 * Keeps the recent databases ordered by use, newest first. Adding and deleting both turn the
 * display path into its stored form before searching, so both find the same entry for the same
 * database.
 */
#include "mainwindow/RecentList.h"

#include "core/common/Fingerprint.h"
#include "core/files/CurFile.h"
#include "services/folders/Paths.h"
#include "services/settings/MRUItems.h"

#include <QFileInfo>

namespace sv {

TMRUItem* AddToRecentList(TMRUItems& items, const TCurFile& file, TDateTime now)
{
    // Checked before anything changes, so a backup file leaves the list's order alone too.
    if (file.FileStorageUUID.compare(kBackupLocationUuid, Qt::CaseInsensitive) == 0)
        return nullptr;
    const QString key = StoredFilePath(file.DisplayFileName);
    TMRUItem* item = items.FindByDisplayName(key);
    if (item) {
        items.Move(items.IndexOf(item), 0);
    } else {
        item = items.Add();
        items.Move(items.Count() - 1, 0);
    }
    // An entry that is used again keeps the UUID it got first.
    if (item->UUID.isEmpty())
        item->UUID = NewFingerprint();
    item->FileName = QFileInfo(file.LocalFileName).fileName();
    item->Location = file.Location;
    item->Path = key;
    item->Opened = now;
    item->Size = file.Size;
    item->FileStorageUUID = file.FileStorageUUID;
    item->LastNodeFinger = file.CurrentNodeFinger;
    item->LastItemFinger = file.CurrentItemFinger;
    // With 20 entries, a new one makes 21 and index 20 goes. The returned entry sits at index 0,
    // out of reach.
    while (items.Count() > kMaxRecentDatabases)
        items.Delete(items.Count() - 1);
    return item;
}

bool DeleteFromRecentList(TMRUItems& items, const QString& displayPath)
{
    TMRUItem* item = items.FindByDisplayName(StoredFilePath(displayPath));
    if (!item)
        return false;
    items.Delete(items.IndexOf(item));
    return true;
}

} // namespace sv
