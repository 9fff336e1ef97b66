#pragma once

#include <QSet>
#include <QString>

namespace sv {

class TInfo2Items;
class TPassFile;

// The fingerprints, in lower case, of everything a database holds: its entries and folders at every level, the
// recycle bin and the entry templates; built once, so that preparing many items costs no walk each.
QSet<QString> KnownFingerprints(const TPassFile& database);

// Readies what a reading put into the temporary collection, from the last item to the first: an item whose
// fingerprint the database knows is dropped (a folder with all it holds) when duplicates are skipped and
// otherwise gets a new one; so does an item whose fingerprint is empty or already carried by another item
// of the collection, since a fingerprint names one item. An entry with user name and password and no
// sequence gets the default sequence.
void PrepareImportedItems(TInfo2Items& collection, const QSet<QString>& known, bool skipDuplicates);

// Entries, not folders, at every level.
int CountImportedEntries(const TInfo2Items& collection);

// Moves the read items into the target of a local database, in their order: a folder whose title a folder
// of the target already has (ignoring case) merges into it, level by level; an entry never attracts a
// folder. One move per receiving collection.
void MergeImportedItems(TInfo2Items& source, TInfo2Items& target);

} // namespace sv
