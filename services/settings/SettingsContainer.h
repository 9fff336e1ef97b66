#pragma once

#include "core/model/GenTemplates.h"
#include "core/model/ServerItems.h"
#include "services/settings/CustomSettingsContainer.h"
#include "services/settings/FileStorageItems.h"
#include "services/settings/MRUItems.h"
#include "services/settings/OidcProviders.h"

#include <QString>
#include <QStringList>

#include <span>

namespace sv {

// The application's structured settings, kept in "sentrova.appdata" in the data folder.
class TSettingsContainer : public TCustomSettingsContainer
{
public:
    TSettingsContainer() = default;

    TServerItems Servers;
    QStringList SitesToIgnoreStatic;
    QStringList CustomBrowsers;
    TGenTemplates GenTemplates;
    QString HardwareToken;
    QString AddOnPassword;
    bool IsValidAddOnPassword = false;
    QStringList TrustedURIs;
    // The tokens of this run only: never written.
    QString AzureIdToken;
    QString AzureAccessToken;
    QString AzureRefreshToken;
    QString AzureUPN;
    QString AzureName;
    QString AzureUserId;
    QString AzureTenant;
    QString OidcID;
    QString OidcIdToken;
    QString OidcRefreshToken;
    QString OidcUserName;
    QString OidcUserId;
    TOidcProviders OidcProviders;
    TFileStorageItems StorageLocations;
    TFileStorageItems BackupLocations;
    TMRUItems MRUItems;

    QString ClassName() const override { return QStringLiteral("TSettingsContainer"); }
    TObjectRef PublishedRef() override { return TObjectRef(this, published::OpsOf<TSettingsContainer>()); }

    // A storage location first, else a backup location with that identifier.
    TFileStorageItem* FindStorageLocation(const QString& uuid) const;
    void CheckHardwareToken(const QString& token) { HardwareToken = token; }
    // Forgets the add-on password and the Entra ID tokens.
    void ClearData();

    static std::span<const TPublishedProperty<TSettingsContainer>> Properties();
};

} // namespace sv
