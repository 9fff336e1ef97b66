/*
 * Checks the two parsers behind a start request. One reads the text handed over with a database,
 * an entry and a location on separate lines; the other splits a path that leads into a container
 * file into the container and the part inside it.
 */
#include "StartRequest.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(HandOverText, TakesEntryAndLocationOnlyFromLaterLines)
{
    // The first line is trimmed and becomes the file. Of the two -entry: lines the later wins,
    // giving "second"; -Entry: is passed over because the prefix is case-sensitive.
    const auto request = ParseHandOverText(
        QStringLiteral("  /data/a.vlte\r\n -entry:first\r\n-fsuuid:loc\r\n-entry:second \r\n-Entry:ignored\r\nother"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->StartFile, QStringLiteral("/data/a.vlte"));
    EXPECT_EQ(request->StartEntry, QStringLiteral("second"));
    EXPECT_EQ(request->StartStorageUuid, QStringLiteral("loc"));
}

TEST(HandOverText, EntryOnTheFirstLineIsTheDatabaseText)
{
    const auto request = ParseHandOverText(QStringLiteral("-entry:abc"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->StartFile, QStringLiteral("-entry:abc"));
    EXPECT_TRUE(request->StartEntry.isEmpty());
}

TEST(HandOverText, EmptyTextIsRefused)
{
    EXPECT_FALSE(ParseHandOverText(QString()));
    // Lines holding nothing but spaces count as empty text too.
    EXPECT_FALSE(ParseHandOverText(QStringLiteral(" \r\n \r\n")));
}

TEST(HandOverText, ALocationWithoutIdentifierIsEmpty)
{
    const auto request = ParseHandOverText(QStringLiteral("/a.vlte\r\n-fsuuid:"));
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->StartStorageUuid.isEmpty());
}

class ContainerPaths : public ::testing::Test
{
protected:
    ContainerPaths()
    {
        // The folder has .vlte in the middle of its name, to show that the extension must end a
        // path part.
        QDir().mkpath(m_dir.File(QStringLiteral("x.vlte.d")));
        QFile file(m_dir.File(QStringLiteral("a.vlte")));
        file.open(QIODevice::WriteOnly);
    }
    test::TempDir m_dir;
};

TEST_F(ContainerPaths, SplitOnlyAfterAnExistingContainerFile)
{
    QString container, inner;
    ASSERT_TRUE(SplitContainerPath(m_dir.File(QStringLiteral("a.vlte/Folder/Entry")), container, inner));
    EXPECT_EQ(container, m_dir.File(QStringLiteral("a.vlte")));
    EXPECT_EQ(inner, QStringLiteral("Folder/Entry"));

    EXPECT_FALSE(SplitContainerPath(m_dir.File(QStringLiteral("x.vlte.d/db.vltd")), container, inner));
    EXPECT_FALSE(SplitContainerPath(m_dir.File(QStringLiteral("missing.vlte/doc")), container, inner));
}

TEST_F(ContainerPaths, AddressesSplitAtTheirFirstContainer)
{
    QString container, inner;
    // No such file exists on disk, so an address is split by its text alone: the extension matches
    // in any case, and the second container stays in the inner part.
    ASSERT_TRUE(SplitContainerPath(QStringLiteral("https://h/d/a.VLTE/b.vlte/c"), container, inner));
    EXPECT_EQ(container, QStringLiteral("https://h/d/a.VLTE"));
    EXPECT_EQ(inner, QStringLiteral("b.vlte/c"));
}

} // namespace
} // namespace sv
