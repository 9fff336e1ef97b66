#include "tests/support/ModelItems.h"

namespace sv::test {

TInfo2Item* AddFolder(TInfo2Items& collection, const QString& title)
{
    TInfo2Item* folder = collection.AddNewItem(icPassword);
    folder->IsGroup = true;
    folder->ID = title;
    return folder;
}

TInfo2Item* AddEntry(TInfo2Items& collection, const QString& title, TInfoClass infoClass)
{
    TInfo2Item* entry = collection.AddNewItem(infoClass);
    entry->ID = title;
    return entry;
}

} // namespace sv::test
