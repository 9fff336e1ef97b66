#pragma once

#include <QString>

namespace sv {

// What the source files of the main window share and nothing else needs.
inline const QString kApplicationTitle = QStringLiteral("Sentrova Vault 19");
// The tag of a close asked for by the Exit command: it closes even when closing would minimise.
inline constexpr int kCloseByCommandTag = -100;

} // namespace sv
