#pragma once

#include "services/neighbours/FeatureNotAvailable.h"

#include <QString>

#include <memory>

namespace sv {

class TFileStorageItem;
struct TCurFile;

// The transfers of databases between their remote locations (the storage locations and the
// enterprise-server client, which live above the services) and their local working copies.
class IRemoteFiles
{
public:
    virtual ~IRemoteFiles() = default;
    // The Home page's downloads into the local copy; raise with the transfer's error text on failure.
    virtual void DownloadInternetFile(const TCurFile& file) = 0;
    virtual void DownloadCloudFile(const TCurFile& file, TFileStorageItem& location) = 0;
    // Saving's uploads. False with the error's text when the upload failed.
    virtual bool UploadInternetFile(TFileStorageItem& storage, const QString& remoteFileName,
                                    const QString& localFileName, QString& errorText, bool silent) = 0;
    // Reports its own errors.
    virtual bool UploadCloudFile(TFileStorageItem& storage, const QString& remoteFileName, const QString& localFileName,
                                 bool silent) = 0;
    // Tells the server that the database is no longer open.
    virtual void CloseServerFile(const TCurFile& file) = 0;
};

// Without remote storage every transfer answers that it is not available.
class TUnavailableRemoteFiles : public IRemoteFiles
{
public:
    void DownloadInternetFile(const TCurFile&) override { throw EFeatureNotAvailable(); }
    void DownloadCloudFile(const TCurFile&, TFileStorageItem&) override { throw EFeatureNotAvailable(); }
    bool UploadInternetFile(TFileStorageItem&, const QString&, const QString&, QString&, bool) override;
    bool UploadCloudFile(TFileStorageItem&, const QString&, const QString&, bool) override;
    void CloseServerFile(const TCurFile&) override;
};

IRemoteFiles& RemoteFiles();
// Installs a replacement (nullptr: the stand-in) and returns the one it replaces.
std::unique_ptr<IRemoteFiles> SetRemoteFiles(std::unique_ptr<IRemoteFiles> files);

} // namespace sv
