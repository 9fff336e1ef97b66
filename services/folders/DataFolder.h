#pragma once

#include <QString>

namespace sv {

// Set once at start-up, read everywhere.
extern QString DataFolder;            // never with a trailing '/'
extern bool PortableMode;             // the program runs as a portable installation
extern QString DefaultDatabaseFolder; // unexpanded; readers pass it through ResolveProgramPath
extern const QString SettingsFileName;

// The name of the file beside the program that makes an installation portable; its content is never read.
inline const QString kPortableMarker = QStringLiteral("usb.ini");
inline const QString kDefaultDatabaseFolderText = QStringLiteral("%UserProfile%/Documents/Sentrova Vault");

// True when the program lies on a removable volume or has "usb.ini" beside it.
bool IsPortableInstallation();

// The folder for the program's own files outside portable mode: the user's configuration folder
// + "Tolvane/Sentrova Vault 19", without trailing '/'.
QString UserDataFolder();

void InitDataFolder();
void InitDefaultDatabaseFolder();

} // namespace sv
