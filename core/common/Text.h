#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <string_view>

namespace sv {

// Removes leading and trailing blanks and control characters (everything up to U+0020), unlike
// QString::trimmed, which removes Unicode white space and keeps control characters.
QString Trim(QStringView text);
QStringView TrimView(QStringView text);

// Equal when only the case of the ASCII letters differs; other letters must match exactly.
bool SameText(QStringView a, QStringView b);
// The same for bytes: bytes above 127 must match exactly.
bool SameAsciiText(std::string_view a, std::string_view b);

// A list as one text: every line followed by CR LF, the last one too.
QString JoinLines(const QStringList& lines);
// Splits at CR LF, LF or CR; a final line break ends the last line rather than opening an empty one.
QStringList SplitLines(QStringView text);
// A text edited in a control, which shows every line break as LF, written back in the stored text's form:
// the stored text itself while only its line breaks differ, else with CR LF breaks when the stored text
// had them.
QString WithStoredLineBreaks(const QString& edited, const QString& stored);

} // namespace sv
