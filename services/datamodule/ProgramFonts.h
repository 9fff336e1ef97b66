#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QString>

namespace sv {

// The font of the family and size that the options name. A family this system does not have becomes the
// system's font of the kind (fixed-width for passwords, the general one for views) in that size, so that
// the stored names stay valid wherever the options file goes. Without a GUI application the family is
// taken as it is.
QFont ProgramFont(const QString& family, int pointSize, QFontDatabase::SystemFont kind);

} // namespace sv
