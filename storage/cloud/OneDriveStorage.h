#pragma once

#include "storage/cloud/CloudStorage.h"

namespace sv {

// A OneDrive account, personal or of an organisation, through Microsoft Graph version 1.0; its root is the
// drive's special folder Documents, where the app folder lies.
class TSvOneDriveStorage : public TSvCloudStorage
{
public:
    explicit TSvOneDriveStorage(
        const TCloudProviderSettings& settings = CloudProviderSettings(QStringLiteral("OneDrive")));

    bool ForBusiness() const { return FForBusiness; }
    // Also picks the sign-in tenant: "organizations" for business accounts, else "common".
    void SetForBusiness(bool value);
    const QString& Tenant() const { return FTenant; }

    TCloudStorageType StorageType() const override { return FForBusiness ? cstOneDriveForBusiness : cstOneDrive; }
    QString DisplayName() const override
    {
        return FForBusiness ? QStringLiteral("Microsoft OneDrive for Business") : QStringLiteral("Microsoft OneDrive");
    }
    QString GetAuthorizationURL() const override;
    bool TestTokens() override;
    bool RefreshAccess() override;
    // Graph has no revocation: only the tokens are forgotten.
    void RevokeToken() override { ClearTokens(); }
    bool ListFolder(TCloudItem* folder) override;
    TCloudItem* CreateFolder(TCloudItem* targetFolder, const QString& newFolderName) override;
    bool Download(TCloudItem* item, const QString& localFileName) override;
    TCloudItem* Upload(TCloudItem* targetFolder, const QString& localFileName) override;
    bool Delete(TCloudItem* item) override;

    // Relative to BaseAPI: "special/documents", "items/<id>" or "root:<path>:".
    QString GetItemPath(const TCloudItem* item) const;

private:
    bool FForBusiness = false;
    QString FTenant = QStringLiteral("common");
};

} // namespace sv
