#pragma once

#include "neighbours/NotAvailable.h"

#include <QString>

namespace sv {

struct TCurFile;
class TFileStorageItem;

// The Home page's transfers of remote databases into their local working copies.
class IRemoteFiles
{
public:
    virtual ~IRemoteFiles() = default;
    // Raise with the transfer's error text on failure.
    virtual void DownloadInternetFile(const TCurFile& file) = 0;
    virtual void DownloadCloudFile(const TCurFile& file, TFileStorageItem& location) = 0;
};

// Until the storage subsystem comes: every transfer answers that it is not available.
class TUnavailableRemoteFiles : public IRemoteFiles
{
public:
    void DownloadInternetFile(const TCurFile&) override { RaiseFeatureNotAvailable(); }
    void DownloadCloudFile(const TCurFile&, TFileStorageItem&) override { RaiseFeatureNotAvailable(); }
};

} // namespace sv
