/*
 * Checks that a file is replaced as a whole or not at all. The function under test takes a target
 * path and a callback that writes the new content to a device. After success the target holds
 * exactly that content; after an exception from the callback it holds the old one, and in both
 * cases no other file remains in the directory.
 */
#include "core/common/SafeFile.h"

#include "core/common/Exceptions.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sv {
namespace {

using test::ReadAll;

TEST(WriteFileAtomically, ReplacesTheContentAndKeepsItPrivate)
{
    test::TempDir dir;
    const QString target = dir.Write("list.dat", "old");
    WriteFileAtomically(target, [](QIODevice& file) { file.write("new content"); });
    EXPECT_EQ(ReadAll(target), "new content");
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
    // The mask 07777 also covers the set-id and sticky bits, so the mode must be read and write
    // for the owner and nothing else.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"list.dat"}) << "no temporary file is left";
}

// A file far larger than a write-back step, in pieces that do not line up with one.
TEST(WriteFileAtomically, WritesALargeFileWholeAndInOrder)
{
    test::TempDir dir;
    const QString target = dir.File("large.dat");
    QByteArray expected;
    WriteFileAtomically(target, [&expected](QIODevice& file) {
        // Piece k has 100000 + 7919 * k bytes of one letter, so the sizes run 100000, 107919,
        // 115838 and pass 20 MiB with the 62nd piece. Changing letters make swapped pieces
        // visible.
        for (int piece = 0; expected.size() < 20 * 1024 * 1024; ++piece) {
            const QByteArray bytes(100000 + piece * 7919 % 3000000, char('a' + piece % 26));
            ASSERT_EQ(file.write(bytes), bytes.size());
            expected += bytes;
        }
    });
    EXPECT_TRUE(ReadAll(target) == expected);
}

TEST(WriteFileAtomically, LeavesTheOldFileWhenTheWriterFails)
{
    test::TempDir dir;
    const QString target = dir.Write("list.dat", "old");
    EXPECT_THROW(WriteFileAtomically(target,
                                     [](QIODevice& file) {
                                         // Some bytes are already written when the exception
                                         // comes, and they must not reach the target.
                                         file.write("half");
                                         throw EWriteError();
                                     }),
                 EWriteError);
    EXPECT_EQ(ReadAll(target), "old");
    // The unfinished file has to be removed on the way out as well.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"list.dat"});
}

TEST(WriteFileAtomically, NamesTheFileItCannotCreate)
{
    test::TempDir dir;
    // The directory "missing" does not exist, so no file can be created there.
    const QString target = dir.File("missing/list.dat");
    try {
        WriteFileAtomically(target, [](QIODevice&) {});
        FAIL() << "no error";
    } catch (const EFCreateError& error) {
        // Only the start of the message is fixed, and it names the target path as the caller gave
        // it.
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(target)));
    }
}

} // namespace
} // namespace sv
