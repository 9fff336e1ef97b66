#pragma once

#include <QString>

#include <vector>

namespace sv {

class ICustomIcons;
class TInfo2Item;

// One row of the comparison report: a property, a group of list elements, or one list element with its
// rows below it.
struct TCompareNodeData
{
    QString Caption;
    // The values as shown unmasked.
    QString Value1;
    QString Value2;
    // The icons of the "Image" row, else 0.
    int ImageIndex1 = 0;
    int ImageIndex2 = 0;
    // Masked while the mask is on.
    bool Sensitive = false;
    // Always stars and never copied: a two-factor secret or a passkey's private key.
    bool Concealed = false;
    std::vector<TCompareNodeData> Children;
};

// The properties in which the entries differ, in report order; lists compared element by element under
// a group row. Each side's icons are those of its own database (none: the built-in images only).
std::vector<TCompareNodeData> BuildCompareReport(const TInfo2Item& first, const TInfo2Item& second,
                                                 const ICustomIcons* firstIcons, const ICustomIcons* secondIcons);

// The text of a value column (1 or 2): stars as long as the value for a sensitive row while masked.
QString CompareCellText(const TCompareNodeData& node, int column, bool masked);
// What the copy command may put on the clipboard for the column: the unmasked value, or nothing for a
// concealed row.
QString CompareCopyText(const TCompareNodeData& node, int column);

// The report's texts in the active language.
QString CompareText(const char* id, const char* english);

} // namespace sv
