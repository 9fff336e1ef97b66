#pragma once

#include <QString>

namespace sv {

// An address of section "Addresses" of the deployment file ("SurveyPage", …); empty when the
// deployment sets none, which hides what would open it.
QString DeploymentAddress(const QString& name);

} // namespace sv
