#pragma once

#include "core/common/DateTimes.h"
#include "core/common/OwnedList.h"
#include "core/common/Published.h"
#include "core/model/ServerItems.h"
#include "services/settings/CloudStorage.h"
#include "services/settings/StorageLocationIds.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <span>

namespace sv {

// One storage location: a cloud drive, a file server, the enterprise server, a local or backup
// folder, with its credentials and the folder history of its file list.
class TFileStorageItem
{
public:
    TFileStorageItem() = default;
    TFileStorageItem(const TFileStorageItem&) = delete;
    TFileStorageItem& operator=(const TFileStorageItem&) = delete;
    ~TFileStorageItem();

    QString Title;
    QString UUID;
    TStorageLocationId LocationID = 0;
    QString Host;
    qint32 Port = 0; // 0: the protocol's default, left out of addresses
    QString Path;
    QString Username;
    QString Password;
    QString AccessToken;
    QString RefreshToken;
    TDateTime TokenExpires = 0;
    TServerType ServerType = stFTP;
    bool Passive = false;
    qint32 ServiceID = 0;
    quint8 Authentication = 1;
    QString PrivateKey;
    QString KeyPassword;
    QString SSLCertFile;
    QString SSLCertKey;
    QString HostFingerprint;
    QString LastFile;
    qint32 SortColumn = 0;
    qint32 SortDirection = 0;

    // Not stored.
    std::unique_ptr<TCloudConnector> Connector;
    bool LoggedIn = false;
    // Stacks of folder paths whose top is the last line.
    QStringList HistoryBack;
    QStringList HistoryForward;

    void Assign(const TFileStorageItem& source);

    QString CombineURL(const QString& fileName) const;

    // The current folder, which starts as Path.
    QString GetCurrentPath();
    void Navigate(const QString& path);
    void GoBack();
    void GoForward();
    void GoUp();
    bool CanGoBack() const { return !HistoryBack.isEmpty(); }
    bool CanGoForward() const { return !HistoryForward.isEmpty(); }

    static std::span<const TPublishedProperty<TFileStorageItem>> Properties();

private:
    QString FCurrentPath;
};

class TFileStorageItems : public TOwnedList<TFileStorageItem>
{
public:
    TFileStorageItem* Add();
    TFileStorageItem* Items(qsizetype index) const { return (*this)[index]; }
    void SetItems(qsizetype index, const TFileStorageItem& item) { (*this)[index]->Assign(item); }
    void Assign(const TFileStorageItems& source);

    // Case-insensitive; none when nothing matches.
    TFileStorageItem* FindByTitle(const QString& title) const;
    TFileStorageItem* FindByUuid(const QString& uuid) const;
    // The first file server whose base address the address contains, ignoring case.
    TFileStorageItem* FindByURL(const QString& address) const;
    // The base, or "base (n)" with the first n from 2 that no item has as title.
    QString FindUniqueTitle(const QString& base) const;
};

} // namespace sv
