#pragma once

#include "core/common/Keys.h"
#include "core/document/BuiltDocument.h"
#include "exchange/core/writers/ExportFilter.h"

#include <QString>
#include <QStringList>

namespace sv {

class TPassFile;
struct TCurFile;

// What a container export writes, taken from the open database on its own thread: the sealed-to-be
// database document with the filter applied and without the items the access rights withheld, and the
// document members of the exported document entries, which are copied as they are stored.
struct TContainerSnapshot
{
    TBuiltDocument Document;
    TKey256 Key;
    QString SourceContainer;
    QStringList DocumentMembers;
    // Exported document entries whose document the open database has no container member for.
    int DocumentsWithout = 0;
};

TContainerSnapshot TakeContainerSnapshot(TPassFile& database, const TCurFile& file, TExportFilter filter);

// Writes a fresh container under the database's own key: an existing file is replaced as a whole, with
// owner-only access, and is left as it was when writing fails.
void WriteContainerExport(const QString& target, const TContainerSnapshot& snapshot);

} // namespace sv
