#pragma once

#include <QString>

namespace sv {

// The application's title, which the main window takes as its own and the messages and notifications
// show. It is not set as Qt's display name, which would be appended to every window title.
inline const QString kProgramTitle = QStringLiteral("Sentrova Vault 19");

} // namespace sv
