#include "services/entries/ItemAuthor.h"

#include "core/model/Info2Item.h"
#include "services/account/Account.h"

#include <QDateTime>

namespace sv {

void SetItemAuthor(const QString& serverUser, TInfo2Item& entry)
{
    entry.Author = serverUser.isEmpty() ? GetWindowsUserName() : serverUser;
    entry.SetCDate(FromQDateTime(QDateTime::currentDateTime()));
}

} // namespace sv
