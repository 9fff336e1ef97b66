/*
 * Tests the erasing of files from its parts up to the whole: one overwriting pass on an open
 * descriptor, the random name, the block size, and then SecureEraseFile itself. The parts are
 * looked at separately because a complete erase leaves no file whose content could be checked. The
 * refusal tests prepare two folders, one with the path to erase and one with content that must
 * survive, and compare both before and after the call. The last tests cover failures that must be
 * reported while the file stays.
 */
#include "services/erase/SecureErase.h"

#include "core/common/Exceptions.h"
#include "tests/support/FileModes.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace sv {
namespace {

QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    // The marker text keeps a file that cannot be opened apart from an empty one, which would
    // otherwise compare as equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Names(const QString& folder)
{
    // System brings in named pipes and broken links, Hidden the dot files; without them a leftover
    // could go unseen.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// An open descriptor of a test file, so that one overwriting pass can be looked at before the file goes.
class OpenFile
{
public:
    // Opens without creating, so a missing file leaves -1 here instead of making a new file.
    explicit OpenFile(const QString& fileName) : m_fd(::open(QFile::encodeName(fileName).constData(), O_RDWR)) {}
    ~OpenFile() { ::close(m_fd); }
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// Lengths in bytes. The expected count is the size rounded up to whole clusters: 4097 with a
// cluster of 4096 gives 8192, while 0 stays 0.
struct OverwriteCase
{
    qint64 size;
    qint64 cluster;
    qint64 expectedWritten;
};

// The instantiation puts a prefix before the suite name (Lengths/OverwritePass), so the plain TEST
// of the same name further down does not clash with this fixture.
class OverwritePass : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(OverwritePass, WritesWholeBlocksThenCutsBackToTheFormerLength)
{
    const OverwriteCase c = GetParam();
    test::TempDir dir;
    const QString name = dir.Write(QStringLiteral("secret.txt"), QByteArray(c.size, 'S'));
    OpenFile file(name);
    ASSERT_GE(file.Fd(), 0);

    EXPECT_EQ(OverwriteFileContent(file.Fd(), c.cluster, false), c.expectedWritten);
    // Comparing the whole content checks the length too: for the one-byte file 4096 bytes are
    // written, yet a single zero byte must remain.
    EXPECT_EQ(ReadAll(name), QByteArray(c.size, '\0'));
}

// The sizes sit at the edges of the rounding: nothing, one byte, exactly one cluster and one byte
// more.
INSTANTIATE_TEST_SUITE_P(Lengths, OverwritePass,
                         ::testing::Values(OverwriteCase{0, 4096, 0}, OverwriteCase{1, 4096, 4096},
                                           OverwriteCase{4096, 4096, 4096}, OverwriteCase{4097, 4096, 8192},
                                           // More than one 1 MiB block: the buffer is used again.
                                           OverwriteCase{1048577, 4096, 1048576 + 4096}));

TEST(OverwritePass, RandomBytesReplaceTheContent)
{
    test::TempDir dir;
    const QByteArray secret(256, 'S');
    const QString name = dir.Write(QStringLiteral("secret.bin"), secret);
    OpenFile file(name);
    OverwriteFileContent(file.Fd(), 4096, true);

    const QByteArray after = ReadAll(name);
    EXPECT_EQ(after.size(), secret.size());
    // With 256 random bytes, the chance of getting the old content or only zeros is 1 in 2^2048
    // each, so these two checks do not fail by bad luck.
    EXPECT_NE(after, secret);
    EXPECT_NE(after, QByteArray(secret.size(), '\0'));
}

TEST(RandomFileName, KeepsFolderAndExtensionWith32UpperCaseHexDigits)
{
    // The name has two dots on purpose: only the last suffix is kept, and "final" disappears with
    // the rest of the name.
    const QString name = MakeRandomFileName(QStringLiteral("/some/folder/report.final.pdf"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/some/folder/[0-9A-F]{32}\\.pdf$")).match(name).hasMatch())
        << name.toStdString();
    // The same input must give another name on the next call, so the digits cannot be derived from
    // the name alone.
    EXPECT_NE(name, MakeRandomFileName(QStringLiteral("/some/folder/report.final.pdf")));
    // With neither folder nor extension, nothing but the digits may come back.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(MakeRandomFileName("notes")).hasMatch());
}

class SecureErase : public ::testing::TestWithParam<qint64> {};

TEST_P(SecureErase, LeavesNothingInTheFolder)
{
    test::TempDir dir;
    dir.Write(QStringLiteral("attachment.doc"), QByteArray(GetParam(), 'S'));
    SecureEraseFile(dir.File(QStringLiteral("attachment.doc")), true);
    // An empty listing rules out a file left under a new random name as well as one under the old
    // name.
    EXPECT_TRUE(Names(dir.Path()).isEmpty()) << Names(dir.Path()).join(' ').toStdString();
}

// 70000 is no multiple of 4096: 17 blocks make 69632, and 368 bytes are left over.
INSTANTIATE_TEST_SUITE_P(Sizes, SecureErase, ::testing::Values(0, 1, 4096, 70000));

TEST(SecureErase, BlockSizeOfTheVolumeIsKnown)
{
    test::TempDir dir;
    OpenFile file(dir.Write(QStringLiteral("a"), "a"));
    const qint64 cluster = GetClusterSize(file.Fd());
    EXPECT_GT(cluster, 0);
    // A power of two has a single bit set, so it shares none with the number below it: 4096 & 4095
    // is 0.
    EXPECT_EQ(cluster & (cluster - 1), 0) << "a block size is a power of two";
}

// Each refused case builds "victim" (or what it points at) and says where the content that must survive is.
struct RefusalCase
{
    const char* what;
    // Every case has to put kept.txt into the outside folder. An ASSERT in here leaves only the
    // function, not the test that called it.
    std::function<void(const test::TempDir&, const test::TempDir& outside)> make;
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, AreTheBadPathErrorAndTouchNothing)
{
    test::TempDir dir;
    test::TempDir outside;
    GetParam().make(dir, outside);
    // Both snapshots are taken after the case is built, so they hold its own files and differ
    // later only if the refused call changed something.
    const QStringList before = Names(dir.Path());
    const QByteArray kept = ReadAll(outside.File(QStringLiteral("kept.txt")));

    try {
        SecureEraseFile(dir.File(QStringLiteral("victim")), true);
        FAIL() << "erased " << GetParam().what;
    } catch (const EArgumentException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("The specified path is invalid."));
    }
    EXPECT_EQ(Names(dir.Path()), before);
    EXPECT_EQ(ReadAll(outside.File(QStringLiteral("kept.txt"))), kept);
}

// The cases are named by their index, because the descriptions contain blanks, which a test name
// may not have.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Refusals,
    ::testing::Values(
        RefusalCase{"a folder",
                    [](const test::TempDir& dir, const test::TempDir& outside) {
                        ASSERT_TRUE(QDir(dir.Path()).mkdir(QStringLiteral("victim")));
                        outside.Write(QStringLiteral("kept.txt"), "content");
                    }},
        RefusalCase{"a symbolic link",
                    [](const test::TempDir& dir, const test::TempDir& outside) {
                        const QString target = outside.Write(QStringLiteral("kept.txt"), "content");
                        // Following the link would overwrite kept.txt, so the refusal has to look
                        // at the link and not at its target.
                        ASSERT_TRUE(QFile::link(target, dir.File(QStringLiteral("victim"))));
                    }},
        RefusalCase{"a file with a second hard link",
                    [](const test::TempDir& dir, const test::TempDir& outside) {
                        // Both names share one content, so overwriting it through "victim" would
                        // destroy kept.txt as well.
                        const QString other = outside.Write(QStringLiteral("kept.txt"), "content");
                        // Both folders lie in the same temporary folder, so on one file system.
                        ASSERT_EQ(::link(QFile::encodeName(other).constData(),
                                         QFile::encodeName(dir.File(QStringLiteral("victim"))).constData()),
                                  0);
                    }},
        RefusalCase{"a named pipe",
                    [](const test::TempDir& dir, const test::TempDir& outside) {
                        // Nobody holds the other end of the pipe, so a plain blocking open for
                        // reading or for writing would hang the test instead of refusing.
                        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.File(QStringLiteral("victim"))).constData(), 0600),
                                  0);
                        outside.Write(QStringLiteral("kept.txt"), "content");
                    }}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(SecureErase, AFileWithoutWriteBitsIsAccessDeniedAndStays)
{
    test::TempDir dir;
    const QString name = dir.Write(QStringLiteral("readonly.txt"), "content");
    test::SetMode(name, 0444);
    try {
        SecureEraseFile(name, false);
        FAIL() << "a read-only file was erased";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Access is denied."));
    }
    EXPECT_EQ(ReadAll(name), QByteArray("content"));
}

TEST(SecureErase, AMissingFileOrAnEmptyNameFails)
{
    test::TempDir dir;
    EXPECT_THROW(SecureEraseFile(dir.File(QStringLiteral("gone.txt")), true), Exception);
    // The empty name must give the argument error, while the missing file above is held only to
    // the general Exception.
    EXPECT_THROW(SecureEraseFile(QString(), true), EArgumentException);
}

TEST(SecureErase, AFailedRenameIsReportedAndTheFileStays)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may rename inside a read-only folder";
    test::TempDir dir;
    const QString folder = dir.File(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = folder + QStringLiteral("/file.txt");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content");
    file.close();
    // 0500 lets the owner enter and list the folder but not change its entries, so the file itself
    // stays writable and only the rename is stopped.
    test::SetMode(folder, 0500);
    // EXPECT and not ASSERT, because the next line must run even when this one fails: without
    // write permission on the folder, file.txt could not be deleted during cleanup.
    EXPECT_THROW(SecureEraseFile(name, true), Exception);
    test::SetMode(folder, 0700);
    EXPECT_TRUE(QFileInfo::exists(name));
}

} // namespace
} // namespace sv
