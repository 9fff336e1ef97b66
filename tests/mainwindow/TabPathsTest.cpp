/*
 * Checks when SameDatabasePath takes two strings for the same database: local paths are resolved
 * on disk and compared with their case, web addresses are compared without it.
 */
#include "mainwindow/TabPaths.h"

#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(TabPaths, LocalFilesCompareByTheirCanonicalPathAndCase)
{
    test::TempDir dir;
    const QString file = dir.File(QStringLiteral("Vault.vlte"));
    // Creates an empty file, closed again as the temporary goes. The link and the path through
    // "sub" can only be resolved to something that exists.
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(file, dir.File(QStringLiteral("link.vlte"))));
    QDir().mkpath(dir.File(QStringLiteral("sub")));

    EXPECT_TRUE(SameDatabasePath(file, dir.File(QStringLiteral("link.vlte"))));
    EXPECT_TRUE(SameDatabasePath(file, dir.File(QStringLiteral("sub/../Vault.vlte"))));
    EXPECT_FALSE(SameDatabasePath(file, dir.File(QStringLiteral("vault.vlte"))));
    EXPECT_FALSE(SameDatabasePath(file, QString()));
}

TEST(TabPaths, AddressesCompareIgnoringCase)
{
    EXPECT_TRUE(SameDatabasePath(QStringLiteral("https://Host/Dir/a.vlte"), QStringLiteral("https://host/dir/A.vlte")));
    EXPECT_FALSE(SameDatabasePath(QStringLiteral("https://host/a.vlte"), QStringLiteral("https://host/b.vlte")));
}

} // namespace
} // namespace sv
