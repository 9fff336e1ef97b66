#pragma once

#include "services/settings/StorageLocationIds.h"

#include <QString>
#include <QStringList>

namespace sv {

class TSettingsContainer;

// The program-wide objects of the main window's unit: made on first use, kept until the program ends. The
// local policy is ProgramPolicy(), below the windows that check against it.
TSettingsContainer& SettingsContainer();
// name=path pairs of the installed browsers.
QStringList& BrowserList();

// Set while the main window gives way to the top bar.
bool IsTopBarMode();
void SetTopBarMode(bool on);

} // namespace sv
