#pragma once

#include "core/files/CurFile.h"
#include "core/model/PassFile.h"

#include <QString>

namespace sv {

// A file without any write permission bit counts as read-only like a file with the read-only attribute,
// also for root, who may write it anyway; so does a file this process cannot open for writing (another
// owner, a read-only mount). False for a file that does not exist.
bool IsReadOnlyFile(const QString& fileName);

// When the record's display file is read-only: marks the record and refuses changes to the database.
void ApplyReadOnlyFile(TCurFile& file, TPassFile& database);

} // namespace sv
