#pragma once

#include <QString>

namespace sv {

// A file name kept in a database, made safe to write or delete in a folder the user chose: the part after
// the last "/" or "\"; an empty name, ".", ".." or a name holding a NUL becomes "attachment".
QString SafeBaseName(const QString& stored);

// Raises EFCreateError with the path when a symbolic link lies at it: writing there would write into the
// link's target, somewhere the user never chose.
void RefuseSymbolicLink(const QString& path);

} // namespace sv
