#pragma once

#include <QString>

namespace sv {

// Whether an existing file counts as read-only: it has no write permission bit at all (as the file
// attribute elsewhere, this holds for root too), or this process cannot open it for writing (another
// owner, a read-only mount). False for a file that does not exist.
bool IsReadOnlyFile(const QString& fileName);

} // namespace sv
