#pragma once

#include <QString>
#include <QStringList>

namespace sv {

// A string list kept in a file enciphered with the string cipher: UTF-8 with a byte-order mark,
// lines ended by CR LF. The file is replaced atomically.
void SaveStringsEncrypted(const QStringList& list, const QString& fileName);

// Fills the list from such a file; a missing file gives an empty list. Files without a byte-order
// mark are read in the ANSI code page. A damaged file raises ECipherException ("Invalid file
// format.") and leaves the list empty.
void LoadStringsEncrypted(QStringList& list, const QString& fileName);

} // namespace sv
