/*
 * Reads named addresses from an INI file and builds help page addresses. The file is the
 * deployment file unless SetDeploymentAddressFile named another, and each lookup opens it afresh,
 * so a switch takes effect at the next call.
 */
#include "mainwindow/commands/DeploymentAddresses.h"

#include "core/common/Deployment.h"

#include <QSettings>
#include <QUrl>

#include <utility>

namespace sv {

namespace {

QString& AddressFileOverride()
{
    static QString fileName;
    return fileName;
}

} // namespace

QString SetDeploymentAddressFile(const QString& fileName)
{
    return std::exchange(AddressFileOverride(), fileName);
}

QString DeploymentAddress(const QString& name)
{
    const QString& chosen = AddressFileOverride();
    const QSettings settings(chosen.isEmpty() ? DeploymentFileName() : chosen, QSettings::IniFormat);
    return settings.value(QStringLiteral("Addresses/") + name).toString().trimmed();
}

QString HelpPageAddress(const QString& base, const QString& keyword, int language)
{
    if (base.isEmpty() || keyword.isEmpty())
        return {};
    // Encoding keeps the keyword a single path segment: "a/b" becomes "a%2Fb".
    const QString page = QString::fromUtf8(QUrl::toPercentEncoding(keyword));
    const QString path = language == 2 ? QStringLiteral("/de/dokumentation/onlinehilfe-client/%1-de.htm")
                                       : QStringLiteral("/en/documentation/onlinehelp-client/%1-en.htm");
    QString address = base;
    // The path starts with a slash of its own, so those at the end of the base go.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address + path.arg(page);
}

} // namespace sv
