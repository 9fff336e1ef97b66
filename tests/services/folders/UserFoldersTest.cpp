/*
 * Checks that ForcePrivateDirectories makes missing folders with mode 0700 whatever the umask is,
 * keeps the mode of a folder that is already there, and fails for a path through a file or an
 * empty path.
 */
#include "services/folders/UserFolders.h"

#include "tests/support/FileModes.h"
#include "tests/support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace sv {
namespace {

class PrivateFoldersUnder : public ::testing::TestWithParam<mode_t>
{};

TEST_P(PrivateFoldersUnder, EveryFolderMadeIsPrivateAndUsable)
{
    // Made before the umask changes: under 0277 the temporary folder could itself lack the owner's
    // write right, and nothing could be created in it.
    test::TempDir dir;
    const test::UmaskGuard umask(GetParam());
    const QString top = dir.File(QStringLiteral("a"));
    // Under 0277 a plain mkdir with 0700 gives 0500, so "b" could not be made inside "a" unless
    // the mode of "a" is put right first.
    ASSERT_TRUE(ForcePrivateDirectories(top + QStringLiteral("/b/c/")));
    for (const QString& folder : {top, top + QStringLiteral("/b"), top + QStringLiteral("/b/c")})
        EXPECT_EQ(test::ModeOf(folder), 0700u) << folder.toStdString();
    EXPECT_TRUE(ForcePrivateDirectories(top + QStringLiteral("/b/c"))) << "a folder that exists is fine";
}

// 000 would leave new folders open to everybody, 0277 would leave them without the owner's write right.
INSTANTIATE_TEST_SUITE_P(Umasks, PrivateFoldersUnder, ::testing::Values(mode_t(0), mode_t(022), mode_t(0277)));

TEST(PrivateFolders, FoldersThatExistKeepTheirBits)
{
    test::TempDir dir;
    const test::UmaskGuard umask(0);
    const QString shared = dir.File(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    test::SetMode(shared, 0755);
    ASSERT_TRUE(ForcePrivateDirectories(shared));
    ASSERT_TRUE(ForcePrivateDirectories(shared + QStringLiteral("/Backup")));
    EXPECT_EQ(test::ModeOf(shared), 0755u);
    EXPECT_EQ(test::ModeOf(shared + QStringLiteral("/Backup")), 0700u);
}

TEST(PrivateFolders, AFileInThePathIsRefused)
{
    test::TempDir dir;
    const QString file = dir.Write(QStringLiteral("file"), "x");
    // Cleared so that the ENOTDIR below can only come from the call under test.
    errno = 0;
    EXPECT_FALSE(ForcePrivateDirectories(file + QStringLiteral("/sub")));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(ForcePrivateDirectories(file));
    EXPECT_FALSE(ForcePrivateDirectories(QString()));
}

} // namespace
} // namespace sv
