/*
 * Checks that an entry takes the given server user as its author, or the system's user name when
 * that is empty, and is stamped with the current time.
 */
#include "services/entries/ItemAuthor.h"

#include "core/model/Info2Item.h"
#include "services/account/Account.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(ItemAuthor, PrefersTheServerUserAndStampsTheTime)
{
    TInfo2Item entry;
    const double before = FromQDateTime(QDateTime::currentDateTime());
    SetItemAuthor(QStringLiteral("alice@corp"), entry);
    EXPECT_EQ(entry.Author, QStringLiteral("alice@corp"));
    // Dates count in days, so 1.0 / 86400 leaves one second for rounding.
    EXPECT_GE(entry.CDate(), before - 1.0 / 86400);
    SetItemAuthor(QString(), entry);
    EXPECT_EQ(entry.Author, GetWindowsUserName());
}

} // namespace
} // namespace sv
