#pragma once

#include "core/common/DateTimes.h"
#include "core/common/Json.h"

#include <QString>

#include <memory>
#include <vector>

namespace sv {

class TCloudItems;

// One file or folder of a cloud drive as last listed. A folder owns its children in SubItems(); the
// connector's root folder belongs to no collection.
class TCloudItem
{
public:
    explicit TCloudItem(TCloudItems* collection = nullptr) : FCollection(collection) {}
    ~TCloudItem();
    TCloudItem(const TCloudItem&) = delete;
    TCloudItem& operator=(const TCloudItem&) = delete;

    QString Id;
    QString Name;
    QString Path;
    qint64 Size = 0;
    TDateTime LastModified = 0; // UTC
    QString ContentHash;

    bool IsFolder() const { return FIsFolder; }
    // True makes the sub-item collection when there is none; false keeps an existing one.
    void SetIsFolder(bool folder);
    TCloudItems* SubItems() const { return FSubItems.get(); }
    TCloudItems* Collection() const { return FCollection; }
    // Copies the values and the folder flag, never the sub-items.
    void Assign(const TCloudItem& source);
    // "/A/f" from the root, skipping empty names; the root gives "/".
    QString GetFullPath() const;

private:
    TCloudItems* FCollection;
    bool FIsFolder = false;
    std::unique_ptr<TCloudItems> FSubItems;
};

class TCloudItems
{
public:
    explicit TCloudItems(TCloudItem* parent) : FParentItem(parent) {}
    TCloudItem* ParentItem() const { return FParentItem; }
    TCloudItem* Add();
    int Count() const { return int(m_items.size()); }
    // Raises EListError outside the collection.
    TCloudItem* Items(int index) const;
    // The first whose name (or id) equals the text, letters A to Z without regard to case.
    TCloudItem* FindByName(const QString& name) const;
    TCloudItem* FindById(const QString& id) const;
    void Clear() { m_items.clear(); }

private:
    TCloudItem* FParentItem;
    std::vector<std::unique_ptr<TCloudItem>> m_items;
};

// The kinds of connector; the values are stored.
enum TCloudStorageType : int {
    cstDropbox = 0,
    cstGoogleDrive = 1,
    cstOneDrive = 2,
    cstOneDriveForBusiness = 3,
    cstBox = 4,
    cstHiDrive = 5,
};

// The read routines of the connectors' replies: the member of that exact name, else the default. A member
// of a kind that does not convert raises EConvertError.
QString JSONGetString(const TJson& object, const char* name, const QString& fallback = {});
bool JSONGetBoolean(const TJson& object, const char* name, bool fallback = false);
qint64 JSONGetInt64(const TJson& object, const char* name, qint64 fallback = 0);
qint32 JSONGetInteger(const TJson& object, const char* name, qint32 fallback = 0);

// An ISO 8601 time as a UTC date-time; 0 when it cannot be read.
TDateTime ReadUtcTime(const QString& text);

} // namespace sv
