#pragma once

#include <QString>

namespace sv {

// The version of the installed web engine that embedded browser windows run on; empty when none is
// installed. Looked up at run time so that the program starts without it.
QString InstalledWebEngineVersion();

} // namespace sv
