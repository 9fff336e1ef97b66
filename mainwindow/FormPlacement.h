#pragma once

#include <QString>

class QWidget;

namespace sv {

class TSVIniFile;

// Position, size and state of a window in a section of the settings file. Restoring clamps the
// window to the work area of its screen and turns a minimised state into the normal one.
void SaveFormPlacement(const QWidget& window, TSVIniFile& file, const QString& section);
void RestoreFormPlacement(QWidget& window, const TSVIniFile& file, const QString& section);

} // namespace sv
