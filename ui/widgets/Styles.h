#pragma once

namespace sv {

// Lets the colour theme switch the application between the light and the dark style.
void InstallStyleSwitcher();

} // namespace sv
