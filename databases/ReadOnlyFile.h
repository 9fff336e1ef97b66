#pragma once

#include "files/CurFile.h"
#include "folders/FileInfo.h"
#include "model/PassFile.h"

namespace sv {

// When the record's display file is read-only (IsReadOnlyFile): marks the record and refuses changes to
// the database.
void ApplyReadOnlyFile(TCurFile& file, TPassFile& database);

} // namespace sv
