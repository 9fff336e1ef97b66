/*
 * Turns a tree model into CSV text and writes it as one file. ExportTreeToCSV puts the caption
 * line first, then AppendRows walks the tree depth first and passes each row's texts to
 * DelimitedText, which decides about quoting. The whole text is built in memory before the file is
 * touched.
 */
#include "services/export/TreeCsv.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "core/common/StreamIO.h"

#include <QAbstractItemModel>

namespace sv {
namespace {

bool NeedsQuotes(const QString& item, QChar delimiter, QChar qualifier)
{
    // Everything up to the blank counts, so a text with a line break is quoted as well.
    for (const QChar c : item)
        if (c.unicode() <= 0x20 || c == qualifier || c == delimiter)
            return true;
    return false;
}

QStringList RowTexts(const QAbstractItemModel& tree, const QModelIndex& parent, int row)
{
    QStringList texts;
    // Column 0 is left out here as in the captions, so both kinds of line have the same number of
    // items.
    for (int column = 1; column < tree.columnCount(parent); ++column)
        texts.append(tree.data(tree.index(row, column, parent), Qt::DisplayRole).toString());
    return texts;
}

void AppendRows(const QAbstractItemModel& tree, const QModelIndex& parent, QString& out)
{
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        // A parent's line comes before those of its children, which hang under column 0.
        out += DelimitedText(RowTexts(tree, parent, row)) + QStringLiteral("\r\n");
        AppendRows(tree, tree.index(row, 0, parent), out);
    }
}

} // namespace

QString DelimitedText(const QStringList& items, QChar delimiter, QChar qualifier)
{
    // Without this the line would be blank, just like that of an empty list.
    if (items.size() == 1 && items.front().isEmpty())
        return QString(2, qualifier);
    QStringList written;
    written.reserve(items.size());
    for (const QString& item : items) {
        if (!NeedsQuotes(item, delimiter, qualifier)) {
            written.append(item);
            continue;
        }
        QString quoted = item;
        // With the default qualifier, a"b is written as "a""b".
        quoted.replace(qualifier, QString(2, qualifier));
        written.append(qualifier + quoted + qualifier);
    }
    return written.join(delimiter);
}

void ExportTreeToCSV(const QAbstractItemModel* tree, const QString& fileName)
{
    if (!tree)
        throw Exception(QStringLiteral("OnGetText not assigned."));
    QStringList captions;
    for (int column = 1; column < tree->columnCount(); ++column)
        captions.append(tree->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    QString out = DelimitedText(captions) + QStringLiteral("\r\n");
    AppendRows(*tree, QModelIndex(), out);
    const QByteArray utf8 = out.toUtf8();
    WriteFileAtomically(
        fileName, [&](QIODevice& device) { WriteBuffer(device, utf8.constData(), utf8.size()); }, TFileAccess::Shared);
}

} // namespace sv
