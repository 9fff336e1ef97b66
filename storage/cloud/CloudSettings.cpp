/*
 * Reads a provider's app registration and endpoint hosts from one section of an INI file. The
 * texts are taken as they stand, so an empty client id or redirect address is noticed only at
 * login, which then reports the connection as not configured.
 */
#include "storage/cloud/CloudSettings.h"

#include "core/common/Deployment.h"

#include <QSettings>

namespace sv {

TCloudProviderSettings ReadCloudProviderSettings(const QString& fileName, const QString& section)
{
    QSettings file(fileName, QSettings::IniFormat);
    file.beginGroup(section);
    TCloudProviderSettings settings;
    settings.ClientId = file.value(QStringLiteral("ClientId")).toString();
    settings.ClientSecret = file.value(QStringLiteral("ClientSecret")).toString();
    settings.RedirectURI = file.value(QStringLiteral("RedirectURI")).toString();
    // Case does not matter for "SystemBrowser"; another value, a misspelling or a missing key
    // means the embedded window.
    settings.SignIn =
        file.value(QStringLiteral("SignIn")).toString().compare(QLatin1String("SystemBrowser"), Qt::CaseInsensitive) ==
                0
            ? TSignInKind::SystemBrowser
            : TSignInKind::Embedded;
    settings.WebHost = file.value(QStringLiteral("WebHost")).toString();
    settings.ApiHost = file.value(QStringLiteral("ApiHost")).toString();
    settings.ContentHost = file.value(QStringLiteral("ContentHost")).toString();
    settings.TokenHost = file.value(QStringLiteral("TokenHost")).toString();
    return settings;
}

TCloudProviderSettings CloudProviderSettings(const QString& section)
{
    return ReadCloudProviderSettings(DeploymentFileName(), section);
}

} // namespace sv
