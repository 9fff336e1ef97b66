#pragma once

#include "services/options/IniFile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace sv {

// The device names of the monitors in the order the main window lists them; the main window installs
// the lister, without one there are none.
using TMonitorDeviceLister = std::function<QStringList()>;
void SetMonitorDeviceLister(TMonitorDeviceLister lister);
// The device name of monitor Index (1-based); empty for Index <= 0 or beyond the last monitor.
QString MonitorDeviceName(int index);

// Applies the administrator defaults "DefSettings.ini" beside the program to ProgramOptions.
void LoadDefaultSettings();
// Takes over the settings of an older major version, once.
void MigratePreviousVersionSettings();
// Reads every option of the file into ProgramOptions (and the warning switches), then the registry values.
void LoadProgramSettings(const TSVIniFile& file);
// Writes every option into the file's memory image and the registry values, then replaces the file on
// disk so that no change waits for the program's end. Raises EFCreateError when the file cannot be written.
void SaveProgramSettings(TSVIniFile& file);

// The full name of the settings file: DataFolder + "/" + SettingsFileName.
QString SettingsFilePath();

// The start-up order: portable test and default databases folder, administrator defaults, migration,
// the settings file, then the registry. Returns the program's settings file.
std::unique_ptr<TSVIniFile> LoadOptionsAtStartUp();

} // namespace sv
