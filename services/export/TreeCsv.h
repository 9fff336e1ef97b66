#pragma once

#include <QString>
#include <QStringList>

class QAbstractItemModel;

namespace sv {

// One delimited line: an item holding a blank, a control character, the delimiter or the qualifier
// is enclosed in the qualifier with inner qualifiers doubled; a single empty item is written as two
// qualifiers.
QString DelimitedText(const QStringList& items, QChar delimiter = QLatin1Char(';'), QChar qualifier = QLatin1Char('"'));

// Writes the rows of a tree as a CSV file: the column captions from the second column on, then every
// row in tree order with the texts of the same columns; ";" between items, CR LF after each line,
// UTF-8 without a byte-order mark. The file is replaced as a whole. A tree without texts raises
// "OnGetText not assigned.".
void ExportTreeToCSV(const QAbstractItemModel* tree, const QString& fileName);

} // namespace sv
