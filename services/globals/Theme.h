#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace sv {

inline const QString kLightStyleName = QStringLiteral("Sentrova Vault Light");
inline const QString kDarkStyleName = QStringLiteral("Sentrova Vault Dark");

// Whether the desktop asks applications for dark colours; none when it does not say.
using TSystemThemeReader = std::function<std::optional<bool>()>;
// Makes the named style the active one; false when it is not available.
using TStyleSwitcher = std::function<bool(const QString& styleName)>;

// Replaced by tests and by the user interface (nullptr: the built-in one).
void SetSystemThemeReader(TSystemThemeReader reader);
void SetStyleSwitcher(TStyleSwitcher switcher);

// True only when the desktop asks for dark colours.
bool IsSystemDarkTheme();

// Mode 1 light, 2 dark, anything else as the desktop says. Sets the dark-mode flag, then switches to
// the style unless it is already active (names compared without case); a style that cannot be
// switched to leaves the current one.
void ApplyColorTheme(int mode);
// The style that is active; empty before the first successful switch.
QString ActiveStyleName();
// The style's resource name: every blank replaced by "_".
QString StyleResourceName(const QString& styleName);

} // namespace sv
