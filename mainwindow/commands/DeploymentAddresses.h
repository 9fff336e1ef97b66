#pragma once

#include <QString>

namespace sv {

// An address of section "Addresses" of the deployment file ("SurveyPage", …); empty when the
// deployment sets none, which hides what would open it.
QString DeploymentAddress(const QString& name);
// Reads the addresses from another file (tests); empty: the deployment file again. Returns the one before.
QString SetDeploymentAddressFile(const QString& fileName);

// The online help page of a help keyword under the help pages' base address, in German for "Language" 2
// and in English otherwise; empty without a base.
QString HelpPageAddress(const QString& base, const QString& keyword, int language);

} // namespace sv
