#pragma once

#include <QString>
#include <QStringView>

namespace sv {

// Trims (see Trim), then replaces the five XML special characters, "&" first. The hand-written
// XML of stored documents and the XML model's writer use this one form.
QString EscapeXmlText(QStringView text);
// The same five replacements without trimming, for values that must keep their edge blanks.
QString EscapeXmlChars(QStringView text);
inline QString EscapeXmlValue(QStringView text)
{
    return EscapeXmlText(text);
}

// Trims, then undoes the five entities, "&amp;" last, so "&amp;lt;" reads as "&lt;".
// Character references and other entities stay as they are.
QString UnescapeXmlValue(QStringView text);

// Trims, then doubles every backslash.
QString EscapeBackslashes(QStringView text);

} // namespace sv
