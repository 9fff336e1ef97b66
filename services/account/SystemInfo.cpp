/*
 * Answers questions about the operating system and its web engine; the engine counts as available
 * exactly when its version text is not empty.
 */
#include "services/account/SystemInfo.h"

#include "platform/WebEngineVersion.h"

#include <QSysInfo>

namespace sv {

bool IsWindowsVistaOrLater()
{
    return true;
}

QString GetWindowsVersionText()
{
    return QSysInfo::prettyProductName().trimmed();
}

QString GetWebView2Version()
{
    return InstalledWebEngineVersion();
}

bool IsWebView2Available()
{
    return !GetWebView2Version().isEmpty();
}

void SetBrowserEmulationIE11() {}

} // namespace sv
