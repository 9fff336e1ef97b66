#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace sv {

class TInfo2Item;
class TInfo2Items;

// The field codes of the CSV export's field list, in their starting order.
enum TCsvExportField : int {
    cefDescription = 1,
    cefImportance,
    cefPassword,
    cefModified,
    cefExpires,
    cefUsername,
    cefURL,
    cefComments,
    cefCategory,
    cefTags,
    cefAuthor,
    cefSequence,
    cefUUID,
};
inline constexpr int kCsvExportFieldCount = 13;

struct TCsvExportColumn
{
    TCsvExportField Field = cefDescription;
    QString Caption;
};

struct TCsvExportSettings
{
    // The checked fields in list order.
    std::vector<TCsvExportColumn> Columns;
    // The boxes as typed: the first character of each, else a comma and a double quote.
    QString DelimiterBox = QStringLiteral(";");
    QString QualifierBox = QStringLiteral("\"");
    bool IncludeFieldNames = true;
    bool IncludePaths = false;
    QString PathCaption = QStringLiteral("Path");
};

// The value an entry gives for one field of the export.
QString CsvExportValue(const TInfo2Item& entry, TCsvExportField field);

// The file's bytes: the header row when asked for, then one row per exported entry (see
// ForEachExportedEntry), each ending with CR LF, in UTF-8 without a byte-order mark.
QByteArray ExportToCsv(const TInfo2Items& collection, bool descend, const TCsvExportSettings& settings);

} // namespace sv
