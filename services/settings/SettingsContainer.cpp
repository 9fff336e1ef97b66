/*
 * Looks up storage locations by identifier, wipes credentials held in memory, and describes the
 * container's members as a table of published properties. The table pairs a text name with each
 * member it lists, and the generic reading and writing of settings works through such pairs rather
 * than through code of its own for this class. Nested collections are entered as owned objects,
 * simple values as fields.
 */
#include "services/settings/SettingsContainer.h"

#include "core/model/ModelTypes.h"

namespace sv {

TFileStorageItem* TSettingsContainer::FindStorageLocation(const QString& uuid) const
{
    if (TFileStorageItem* location = StorageLocations.FindByUuid(uuid))
        return location;
    // Reached only when the first list has no match, so a storage location hides a backup location
    // with the same identifier.
    return BackupLocations.FindByUuid(uuid);
}

void TSettingsContainer::ClearData()
{
    // The flag falls together with the password, so it cannot vouch for a text that is gone.
    IsValidAddOnPassword = false;
    AddOnPassword.clear();
    AzureAccessToken.clear();
    AzureRefreshToken.clear();
}

std::span<const TPublishedProperty<TSettingsContainer>> TSettingsContainer::Properties()
{
    using namespace published;
    using T = TSettingsContainer;
    auto name = [](const char* text) { return QLatin1StringView(text); };
    // Static because the returned span only points at the table. Entries wrapped in Stored with
    // Never are left out when settings are written, and Secret marks the add-on password for
    // protected storage.
    static const TPublishedProperty<T> properties[] = {
        VersionProperty<T>(),
        Owned<&T::Servers>(name("Servers")),
        Owned<&T::SitesToIgnoreStatic>(name("SitesToIgnoreStatic")),
        Owned<&T::CustomBrowsers>(name("CustomBrowsers")),
        Owned<&T::GenTemplates>(name("GenTemplates")),
        Field<&T::HardwareToken>(name("HardwareToken"), {}),
        Secret(Field<&T::AddOnPassword>(name("AddOnPassword"), {})),
        NoDefault(Field<&T::IsValidAddOnPassword>(name("IsValidAddOnPassword"), false, kBooleanNames)),
        Owned<&T::TrustedURIs>(name("TrustedURIs")),
        Stored(Field<&T::AzureIdToken>(name("AzureIdToken"), {}), &Never<T>),
        Stored(Field<&T::AzureAccessToken>(name("AzureAccessToken"), {}), &Never<T>),
        Field<&T::AzureRefreshToken>(name("AzureRefreshToken"), {}),
        Field<&T::AzureUPN>(name("AzureUPN"), {}),
        Field<&T::AzureName>(name("AzureName"), {}),
        Field<&T::AzureUserId>(name("AzureUserId"), {}),
        Field<&T::AzureTenant>(name("AzureTenant"), {}),
        Stored(Field<&T::OidcID>(name("OidcID"), {}), &Never<T>),
        Stored(Field<&T::OidcIdToken>(name("OidcIdToken"), {}), &Never<T>),
        Field<&T::OidcRefreshToken>(name("OidcRefreshToken"), {}),
        Field<&T::OidcUserName>(name("OidcUserName"), {}),
        Field<&T::OidcUserId>(name("OidcUserId"), {}),
        Owned<&T::OidcProviders>(name("OidcProviders")),
        Owned<&T::StorageLocations>(name("StorageLocations")),
        Owned<&T::BackupLocations>(name("BackupLocations")),
        Owned<&T::MRUItems>(name("MRUItems")),
    };
    return properties;
}

} // namespace sv
