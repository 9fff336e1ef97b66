#pragma once

#include "storage/cloud/CloudStorage.h"

namespace sv {

// A Google Drive account through the Drive API version 3, by folder identifiers; the app folder lies in
// the root of the drive.
class TSvGoogleDriveStorage : public TSvCloudStorage
{
public:
    explicit TSvGoogleDriveStorage(
        const TCloudProviderSettings& settings = CloudProviderSettings(QStringLiteral("GoogleDrive")));

    QString UploadAPI; // ends with "/"

    TCloudStorageType StorageType() const override { return cstGoogleDrive; }
    QString DisplayName() const override { return QStringLiteral("Google Drive"); }
    bool TestTokens() override;
    bool RefreshAccess() override;
    // Nothing is sent: only the tokens are forgotten.
    void RevokeToken() override { ClearTokens(); }
    bool ListFolder(TCloudItem* folder) override;
    TCloudItem* CreateFolder(TCloudItem* targetFolder, const QString& newFolderName) override;
    bool Download(TCloudItem* item, const QString& localFileName) override;
    TCloudItem* Upload(TCloudItem* targetFolder, const QString& localFileName) override;
    bool Delete(TCloudItem* item) override;

    // "root" for nil, the root folder and an item without id.
    QString GetFolderId(const TCloudItem* item) const;
};

} // namespace sv
