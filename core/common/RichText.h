#pragma once

#include <QString>
#include <QStringView>

namespace sv {

// True when the text is an RTF document (it begins with "{\rtf").
bool IsRichText(QStringView text);

// The plain text of an RTF document: groups, control words, \'hh in Windows-1252, \uN with \ucN, \par and
// \line as line breaks, \tab as a tab; the font, colour and style tables, the document information,
// pictures and every "\*" destination are skipped. Malformed input (unbalanced braces, a cut-off control
// word, groups nested deeper than the bound) gives the text read up to that point.
QString RtfToPlainText(QStringView rtf);

} // namespace sv
