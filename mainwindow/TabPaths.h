#pragma once

#include <QString>

namespace sv {

// Whether two display paths name the same database: local files by their canonical path (symbolic
// links followed, relative paths taken against the program folder), case-sensitively as the file
// system does; addresses ignoring case.
bool SameDatabasePath(const QString& a, const QString& b);

} // namespace sv
