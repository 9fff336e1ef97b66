#include "entries/ItemAuthor.h"

#include "account/Account.h"
#include "model/Info2Item.h"

#include <QDateTime>

namespace sv {

void SetItemAuthor(const QString& serverUser, TInfo2Item& entry)
{
    entry.Author = serverUser.isEmpty() ? GetWindowsUserName() : serverUser;
    entry.SetCDate(FromQDateTime(QDateTime::currentDateTime()));
}

} // namespace sv
