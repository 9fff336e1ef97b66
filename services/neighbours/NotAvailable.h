#pragma once

#include "common/Exceptions.h"

#include <QString>

namespace sv {

// What a path of a subsystem that this build does not carry yet answers.
inline const QString kFeatureNotAvailableText = QStringLiteral("This feature is not available yet.");

[[noreturn]] inline void RaiseFeatureNotAvailable()
{
    throw ESVException(kFeatureNotAvailableText);
}

} // namespace sv
