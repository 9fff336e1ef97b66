#include "services/neighbours/RemoteFiles.h"

#include "services/neighbours/FeatureNotAvailable.h"

namespace sv {

bool TUnavailableRemoteFiles::UploadInternetFile(TFileStorageItem&, const QString&, const QString&, QString&, bool)
{
    throw EFeatureNotAvailable();
}

bool TUnavailableRemoteFiles::UploadCloudFile(TFileStorageItem&, const QString&, const QString&, bool)
{
    throw EFeatureNotAvailable();
}

void TUnavailableRemoteFiles::CloseServerFile(const TCurFile&)
{
    throw EFeatureNotAvailable();
}

namespace {

std::unique_ptr<IRemoteFiles>& Installed()
{
    static std::unique_ptr<IRemoteFiles> files = std::make_unique<TUnavailableRemoteFiles>();
    return files;
}

} // namespace

IRemoteFiles& RemoteFiles()
{
    return *Installed();
}

std::unique_ptr<IRemoteFiles> SetRemoteFiles(std::unique_ptr<IRemoteFiles> files)
{
    if (!files)
        files = std::make_unique<TUnavailableRemoteFiles>();
    std::swap(Installed(), files);
    return files;
}

} // namespace sv
