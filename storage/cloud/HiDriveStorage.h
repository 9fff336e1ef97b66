#pragma once

#include "storage/cloud/CloudStorage.h"

namespace sv {

// A HiDrive account through the HiDrive API version 2.1, by identifiers; the root is the user's home
// directory, whose id is learnt at its first listing.
class TSvHiDriveStorage : public TSvCloudStorage
{
public:
    explicit TSvHiDriveStorage(
        const TCloudProviderSettings& settings = CloudProviderSettings(QStringLiteral("HiDrive")));

    TCloudStorageType StorageType() const override { return cstHiDrive; }
    QString DisplayName() const override { return QStringLiteral("HiDrive"); }
    // No redirect parameter: HiDrive uses the one registered with the app.
    QString GetAuthorizationURL() const override;
    bool TestTokens() override;
    bool RefreshAccess() override;
    void RevokeToken() override { ClearTokens(); }
    bool ListFolder(TCloudItem* folder) override;
    TCloudItem* CreateFolder(TCloudItem* targetFolder, const QString& newFolderName) override;
    bool Download(TCloudItem* item, const QString& localFileName) override;
    TCloudItem* Upload(TCloudItem* targetFolder, const QString& localFileName) override;
    bool Delete(TCloudItem* item) override;

protected:
    QByteArray GetTokenRequestBody() const override;
};

} // namespace sv
