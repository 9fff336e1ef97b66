#pragma once

#include <QString>

namespace sv {

// The program's private temporary folder (0700, ours alone) with a trailing '/': a folder of its own in the
// user's runtime folder, so that no other user can see, guess or plant the names in it.
// Raises EFCreateError when it cannot be made private.
QString GetTempFolder();

// Creates a new empty 0600 file with a unique name ("sv" + random + ".tmp") and returns its full name.
// Raises EFCreateError when no file can be created.
QString CreateTempFileName();
QString CreateTempFileNameIn(const QString& folder);

// Whether a file can be created in the folder of fileName; errorText receives the system's message.
bool CanWriteToFolder(const QString& fileName, QString& errorText);

} // namespace sv
