#include "neighbours/RemoteFiles.h"

#include "neighbours/FeatureNotAvailable.h"

namespace sv {
namespace {

class TRemoteFilesStandIn : public IRemoteFiles
{
public:
    bool UploadInternetFile(TFileStorageItem&, const QString&, const QString&, QString&, bool) override
    {
        throw EFeatureNotAvailable();
    }
    bool UploadCloudFile(TFileStorageItem&, const QString&, const QString&, bool) override
    {
        throw EFeatureNotAvailable();
    }
    void CloseServerFile(const TCurFile&) override { throw EFeatureNotAvailable(); }
};

std::unique_ptr<IRemoteFiles>& Installed()
{
    static std::unique_ptr<IRemoteFiles> files = std::make_unique<TRemoteFilesStandIn>();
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
        files = std::make_unique<TRemoteFilesStandIn>();
    std::swap(Installed(), files);
    return files;
}

} // namespace sv
