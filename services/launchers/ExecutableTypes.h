#pragma once

#include <QString>

namespace sv {

// The name of the file's type (by name and content) when that type can run code: programs, shared
// libraries, desktop launchers and every script type; empty for any other type.
QString ExecutableTypeName(const QString& fileName);

} // namespace sv
