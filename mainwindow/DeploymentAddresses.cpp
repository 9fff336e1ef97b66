/*
 * Looks up one address by name in the INI deployment file, reading it through fresh settings on
 * each call.
 */
#include "mainwindow/DeploymentAddresses.h"

#include "core/common/Deployment.h"

#include <QSettings>

namespace sv {

QString DeploymentAddress(const QString& name)
{
    const QSettings settings(DeploymentFileName(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Addresses/") + name).toString().trimmed();
}

} // namespace sv
