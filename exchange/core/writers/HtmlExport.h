#pragma once

#include <QByteArray>
#include <QString>

namespace sv {

class TInfo2Items;

struct THtmlExportHead
{
    QString AppTitle;
    QString LocalFileName;
    QString DisplayFileName;
};

// A self-contained XHTML page with one table: a heading per folder that holds entries, then the block of
// each exported entry. Values keep their edge blanks. UTF-8 with a byte-order mark, CR LF after every line.
QByteArray ExportToHtml(const TInfo2Items& collection, bool descend, const THtmlExportHead& head);

} // namespace sv
