/*
 * Withdraws the database's change flags for a read-only file; otherwise flags set earlier stay
 * untouched.
 */
#include "databases/ReadOnlyFile.h"

namespace sv {

void ApplyReadOnlyFile(TCurFile& file, TPassFile& database)
{
    if (!IsReadOnlyFile(file.DisplayFileName))
        return;
    file.IsReadOnly = true;
    database.CanModify = false;
    database.CanDelete = false;
    database.CanInsert = false;
}

} // namespace sv
