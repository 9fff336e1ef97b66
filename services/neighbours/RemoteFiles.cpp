#include "services/neighbours/RemoteFiles.h"

#include "platform/Slot.h"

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

TSlot<IRemoteFiles>& InstalledRemoteFiles()
{
    static TSlot<IRemoteFiles> files{std::in_place_type<TUnavailableRemoteFiles>};
    return files;
}

} // namespace

IRemoteFiles& RemoteFiles()
{
    return InstalledRemoteFiles().Get();
}

std::unique_ptr<IRemoteFiles> SetRemoteFiles(std::unique_ptr<IRemoteFiles> files)
{
    return InstalledRemoteFiles().Set(std::move(files));
}

} // namespace sv
