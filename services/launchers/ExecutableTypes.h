#pragma once

#include <QString>

namespace sv {

// The name of the file's type (by name and content) when that type can run code: programs, shared
// libraries, desktop launchers and every script type; empty for any other type.
QString ExecutableTypeName(const QString& fileName);

// Whether the file may go to the desktop's handler: true for any type that runs no code, else the user's
// answer to a warning that names the type (No unless the user says Yes).
bool MayOpenWithHandler(const QString& fileName);

} // namespace sv
