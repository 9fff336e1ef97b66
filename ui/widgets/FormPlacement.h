#pragma once

#include <QString>

class QWidget;

namespace sv {

class TSVIniFile;

// A window's placement in its section of the settings file; see TWindowPlacement for the keys.
void SaveFormPlacement(const QWidget& form, const QString& section, TSVIniFile& settings);
// Reads the placement back and fits the window onto the nearest screen's work area; a minimised state
// restores as normal. Never raises: an error is shown as a warning and the window keeps what was set.
void RestoreFormPlacement(QWidget& form, const QString& section, const TSVIniFile& settings);

} // namespace sv
