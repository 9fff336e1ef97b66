#pragma once

#include <QString>

namespace sv {

// The user's documents folder with a trailing '/'; empty when there is none.
QString GetMyDocumentsFolder();
// The user's configuration folder + "Tolvane/" (trailing '/'); empty when there is none.
QString GetCompanyDataFolder();

// Creates folder with its missing parents, each new one 0700 whatever the umask; folders that exist keep
// their bits. False when it cannot be made, with errno telling why.
bool ForcePrivateDirectories(const QString& folder);

// Creates folder with its missing parents (as ForcePrivateDirectories) and makes the folder itself 0700 and owned by
// us. False when it cannot be created or is not a real folder of ours (a symbolic link or another user's folder).
bool EnsurePrivateFolder(const QString& folder);

} // namespace sv
