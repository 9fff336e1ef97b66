#pragma once

#include <QString>

namespace sv {

// The texts that the sign-in frame, the new-database wizard and the password prompts share.
inline const QString kKeyFileFilter = QStringLiteral("Key files (*.svk);;All files (*.*)");
inline const QString kShowVirtualKeyboard = QStringLiteral("Show virtual keyboard");
inline const QString kHideVirtualKeyboard = QStringLiteral("Hide virtual keyboard");

} // namespace sv
