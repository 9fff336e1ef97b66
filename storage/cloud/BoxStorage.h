#pragma once

#include "storage/cloud/CloudStorage.h"

namespace sv {

// A Box account through the Box API version 2.0, by folder and file identifiers; the app folder lies in
// the account's root folder "0".
class TSvBoxStorage : public TSvCloudStorage
{
public:
    explicit TSvBoxStorage(const TCloudProviderSettings& settings = CloudProviderSettings(QStringLiteral("Box")));

    QString UploadAPI; // ends with "/"

    TCloudStorageType StorageType() const override { return cstBox; }
    QString DisplayName() const override { return QStringLiteral("Box"); }
    // The redirect goes out empty: Box uses the address registered with the app.
    QString GetAuthorizationURL() const override;
    bool TestTokens() override;
    bool RefreshAccess() override;
    void RevokeToken() override;
    bool ListFolder(TCloudItem* folder) override;
    TCloudItem* CreateFolder(TCloudItem* targetFolder, const QString& newFolderName) override;
    bool Download(TCloudItem* item, const QString& localFileName) override;
    TCloudItem* Upload(TCloudItem* targetFolder, const QString& localFileName) override;
    bool Delete(TCloudItem* item) override;

    // "0" for nil, the root folder and an item without id.
    QString GetFolderId(const TCloudItem* item) const;

protected:
    QByteArray GetTokenRequestBody() const override;
};

} // namespace sv
