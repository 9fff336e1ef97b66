#pragma once

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"

#include <QString>
#include <QStringList>

namespace sv::test {

// The titles of a collection's items, in their order.
QStringList Titles(const TInfo2Items& items);

// A new folder or entry at the end of the collection, made as the program makes them.
TInfo2Item* AddFolder(TInfo2Items& collection, const QString& title);
TInfo2Item* AddEntry(TInfo2Items& collection, const QString& title, TInfoClass infoClass = icPassword);
// Attaches count random bytes, which do not compress: the stored size is at least the count.
void AttachRandomBytes(TInfo2Item& item, int count);

} // namespace sv::test
