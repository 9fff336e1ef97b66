#pragma once

#include "settings/StorageLocationIds.h"

#include <QString>
#include <QStringList>

namespace sv {

class TSettingsContainer;
class TPolicyContainer;

// The program-wide objects of the main window's unit: made on first use, kept until the program ends.
TSettingsContainer& SettingsContainer();
TPolicyContainer& PolicyContainer();
// name=path pairs of the installed browsers.
QStringList& BrowserList();

// Set while the main window gives way to the top bar.
bool IsTopBarMode();
void SetTopBarMode(bool on);

inline const QString kServerLocationUuid = QStringLiteral("967475DC-3074-4221-B149-93080525B8F7");

// A fresh settings container knows the local-files, the enterprise-server and the backup location.
void EnsureBuiltInLocations(TSettingsContainer& settings);

} // namespace sv
