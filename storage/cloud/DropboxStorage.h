#pragma once

#include "storage/cloud/CloudStorage.h"

namespace sv {

// A Dropbox account through its API version 2; the account's root is the app folder.
class TSvDropboxStorage : public TSvCloudStorage
{
public:
    explicit TSvDropboxStorage(
        const TCloudProviderSettings& settings = CloudProviderSettings(QStringLiteral("Dropbox")));

    QString ContentAPI; // ends with "/"

    TCloudStorageType StorageType() const override { return cstDropbox; }
    QString DisplayName() const override { return QStringLiteral("Dropbox"); }
    bool TestTokens() override;
    // Dropbox sessions are never refreshed: an expired one signs in again.
    bool RefreshAccess() override { return false; }
    void RevokeToken() override;
    TCloudItem* GetAppFolder() override { return RootFolder(); }
    bool ListFolder(TCloudItem* folder) override;
    TCloudItem* CreateFolder(TCloudItem* targetFolder, const QString& newFolderName) override;
    bool Download(TCloudItem* item, const QString& localFileName) override;
    TCloudItem* Upload(TCloudItem* targetFolder, const QString& localFileName) override;
    bool Delete(TCloudItem* item) override;

private:
    QString PathIn(TCloudItem* folder, const QString& name) const;
};

} // namespace sv
