#pragma once

#include <QString>

#include <memory>

namespace sv {

class TFileStorageItem;
struct TCurFile;

// What saving needs of the storage locations and of the enterprise-server client, which live above
// the services. Until they are registered, every step raises EFeatureNotAvailable.
class IRemoteFiles
{
public:
    virtual ~IRemoteFiles() = default;
    // False with the error's text when the upload failed.
    virtual bool UploadInternetFile(TFileStorageItem& storage, const QString& remoteFileName,
                                    const QString& localFileName, QString& errorText, bool silent) = 0;
    // Reports its own errors.
    virtual bool UploadCloudFile(TFileStorageItem& storage, const QString& remoteFileName, const QString& localFileName,
                                 bool silent) = 0;
    // Tells the server that the database is no longer open.
    virtual void CloseServerFile(const TCurFile& file) = 0;
};

IRemoteFiles& RemoteFiles();
// Installs a replacement (nullptr: the stand-in) and returns the one it replaces.
std::unique_ptr<IRemoteFiles> SetRemoteFiles(std::unique_ptr<IRemoteFiles> files);

} // namespace sv
