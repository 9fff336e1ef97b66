#pragma once

#include "core/common/Keys.h"

#include <QString>

namespace sv {

// The values of the file formats that the deployment ships in "deployment.ini" beside the program.
struct TDeploymentSettings
{
    TKey256 BuiltInKey;
    TKey128 StringCipherKey;
};

// Raises ESVException naming the file when it is missing, unreadable or malformed.
TDeploymentSettings LoadDeploymentSettings(const QString& fileName);

// "deployment.ini" in the folder of the running program.
QString DeploymentFileName();

// Loaded from DeploymentFileName() on first use, then kept for the whole run.
const TDeploymentSettings& Deployment();

} // namespace sv
