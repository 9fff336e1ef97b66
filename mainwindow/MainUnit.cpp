/*
 * Keeps the main window's shared settings, browser list and top-bar flag behind plain functions,
 * so that callers hold no globals.
 */
#include "mainwindow/MainUnit.h"

#include "services/settings/SettingsContainer.h"

namespace sv {

TSettingsContainer& SettingsContainer()
{
    static TSettingsContainer settings;
    return settings;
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
