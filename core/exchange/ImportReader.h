#pragma once

#include "core/common/Keys.h"

#include <QString>

namespace sv {

class IImportDatabase;
class TInfo2Item;
class TInfo2Items;
class TXmlNode;

// Folders and entries nested deeper than this below a section's top folder are refused as
// EInvalidFileFormat: the reader and the model's destructors recurse once per level.
inline constexpr int kMaxImportNesting = 256;

// Reads an exchange document or an older XML database document into items (appending) and, when
// a database is given, also its header values, recycle bin, entry templates and lists. The key
// deciphers the sections of a document whose header says "encrypted". Element and attribute names
// ignore case. Raises EInvalidFileFormat for a document without root, header, passwords or a
// section's top folder, EInvalidPassword when the deciphered entries are no folder document, and
// passes on the errors of the file, Base64 and the cipher; what was read before a failure stays.
bool LoadDatabaseForImport(IImportDatabase* database, TInfo2Items& items, const QString& fileName, const TKey256& key);

// The child elements of a folder element: an element with a "name" attribute is a folder, any
// other an entry.
void ReadImportItems(TInfo2Items& items, const TXmlNode& folderElement);
// Fills one entry from the child elements of its element; unreadable values take their defaults.
void ReadImportEntry(const TXmlNode& element, TInfo2Item& entry);

} // namespace sv
