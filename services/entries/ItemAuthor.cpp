/*
 * Stamps an entry with an author and the current local time. SetItemAuthor is the two other
 * functions in a row: ItemAuthorName finds the name, StampItemAuthor writes it.
 */
#include "services/entries/ItemAuthor.h"

#include "core/model/Info2Item.h"
#include "services/account/Account.h"

#include <QDateTime>

namespace sv {

void SetItemAuthor(const QString& serverUser, TInfo2Item& entry)
{
    StampItemAuthor(ItemAuthorName(serverUser), entry);
}

QString ItemAuthorName(const QString& serverUser)
{
    return serverUser.isEmpty() ? GetWindowsUserName() : serverUser;
}

void StampItemAuthor(const QString& author, TInfo2Item& entry)
{
    entry.Author = author;
    entry.SetCDate(FromQDateTime(QDateTime::currentDateTime()));
}

} // namespace sv
