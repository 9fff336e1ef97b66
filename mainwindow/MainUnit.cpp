#include "MainUnit.h"

#include "policy/PolicyContainer.h"
#include "settings/SettingsContainer.h"

namespace sv {

TSettingsContainer& SettingsContainer()
{
    static TSettingsContainer settings;
    return settings;
}

TPolicyContainer& PolicyContainer()
{
    static TPolicyContainer policy;
    return policy;
}

QStringList& BrowserList()
{
    static QStringList browsers;
    return browsers;
}

namespace {
bool topBarMode = false;
} // namespace

bool IsTopBarMode()
{
    return topBarMode;
}

void SetTopBarMode(bool on)
{
    topBarMode = on;
}

} // namespace sv
