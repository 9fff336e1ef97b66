#pragma once

#include <QString>

namespace sv {

// Always true here: every supported system has what the newer code paths need.
bool IsWindowsVistaOrLater();
// The operating system's name and version, as sent to the enterprise server.
QString GetWindowsVersionText();
QString GetWebView2Version();
bool IsWebView2Available();
// The web engine here has no compatibility modes to register; kept so that callers need no platform test.
void SetBrowserEmulationIE11();

} // namespace sv
