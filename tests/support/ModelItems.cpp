/*
 * Builds item collections for tests: AddFolder and AddEntry go through AddNewItem and hand back
 * the new item for further changes.
 */
#include "tests/support/ModelItems.h"

#include <QBuffer>
#include <QRandomGenerator>

namespace sv::test {

QStringList Titles(const TInfo2Items& items)
{
    QStringList titles;
    for (const TInfo2Item& item : items)
        titles << item.ID;
    return titles;
}

TInfo2Item* AddFolder(TInfo2Items& collection, const QString& title)
{
    // A folder starts as a password item; IsGroup makes it a group.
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

void AttachRandomBytes(TInfo2Item& item, int count)
{
    QByteArray bytes(count, '\0');
    // Filled in whole 32-bit words: a count of 10 gives 8 random bytes and leaves the last 2 zero.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), count / 4);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    item.Attachments().Add()->LoadFromStream(buffer);
}

} // namespace sv::test
