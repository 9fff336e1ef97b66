#pragma once

#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "services/folders/FileInfo.h"

namespace sv {

// When the record's display file is read-only (IsReadOnlyFile): marks the record and refuses changes to
// the database.
void ApplyReadOnlyFile(TCurFile& file, TPassFile& database);

} // namespace sv
