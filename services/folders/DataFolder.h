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

// True when the program lies on a removable volume or has "usb.ini" beside it.
bool IsPortableInstallation();

// The folder for the program's own files outside portable mode: the user's configuration folder
// + "Tolvane/Sentrova Vault 19", without trailing '/'.
QString UserDataFolder();

// The databases folder proposed outside portable mode: "Sentrova Vault" in the desktop's documents folder,
// with the home folder written as "~".
QString DefaultDatabaseFolderText();

void InitDataFolder();
void InitDefaultDatabaseFolder();

} // namespace sv
