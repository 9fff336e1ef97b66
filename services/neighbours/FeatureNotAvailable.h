#pragma once

#include "core/common/Exceptions.h"

#include <QString>

namespace sv {

inline const QString kFeatureNotAvailable = QStringLiteral("This feature is not available yet.");

// Raised by the stand-ins of neighbours that this build does not have yet. It is never a wrong password.
class EFeatureNotAvailable : public ESVException
{
public:
    EFeatureNotAvailable() : ESVException(kFeatureNotAvailable) {}
};

// Tells the user, in an information box, that the command is not available yet.
void ShowFeatureNotAvailable();

} // namespace sv
