#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace sv {

class TInfo2Items;

// The reader of one source format of the import wizard: the file's bytes into a fresh collection, off the
// user-interface thread, answering the result label's text. It keeps what it read when it fails and ends
// with the silent abort's text once cancel is set.
using TImportReader =
    std::function<QString(const QByteArray& bytes, TInfo2Items& into, const std::atomic_bool& cancel)>;

// The reader of the format; none for the CSV format, which reads through its mapping page, and for a
// format whose reader is not there yet.
TImportReader ImportReaderOf(int format);
// Installs a format's reader (none: back to what the program has) and returns the one it replaces.
TImportReader SetImportReader(int format, TImportReader reader);

} // namespace sv
