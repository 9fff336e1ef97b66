#pragma once

#include <QString>

namespace sv {

// Offers the desktop's "open with" chooser for a local file, through the desktop portal's OpenURI.OpenFile
// with "ask" set, the chosen program allowed to write the file. parentWindow identifies the asking window
// to the portal ("x11:<hex id>", or empty). busConnection names an open D-Bus connection to use; empty: the
// session bus. True once the portal has taken the request; false when no portal answers or it refuses, or
// the file cannot be opened (a symbolic link is never followed).
bool OfferOpenWithChooser(const QString& path, const QString& parentWindow, const QString& busConnection = QString());

} // namespace sv
