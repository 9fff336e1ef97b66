#pragma once

#include <QFile>
#include <QString>

#include <memory>

namespace sv {

// A new 0600 file in the folder that has no name: nobody can open it, and it is gone once it is closed,
// also when the program dies. Opened for reading and writing. Raises EFCreateError when it cannot be made.
std::unique_ptr<QFile> OpenSpoolFile(const QString& folder);

} // namespace sv
