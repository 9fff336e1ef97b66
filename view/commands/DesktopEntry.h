#pragma once

#include <QString>
#include <QStringList>

namespace sv {

// The Exec value of a desktop entry that starts arguments[0] with the other arguments exactly as given:
// each argument quoted, with the characters that mean something inside the quotes escaped and every
// '%' doubled, then the escapes of a string value applied, so that no argument is read as a field code
// or by a shell.
QString DesktopExecValue(const QStringList& arguments);
// A string value of a desktop entry (Name, Comment): backslashes and line breaks escaped, and a leading
// blank kept.
QString DesktopStringValue(const QString& text);

} // namespace sv
