// The archive is read into and written from buffers of its own: what reaches the file must be what
// libzip makes from plain buffers, and every member must read back as it was given.
#include "core/files/ZipArchive.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace sv {
namespace {

using test::FileBytes;

// The size is passed explicitly because pattern bytes may include zeros, which would cut short a
// copy that treats the data as a C string.
QByteArray Pattern(std::size_t size, std::uint8_t seed)
{
    const test::Bytes bytes = test::PatternBytes(size, seed);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Copies byte by byte through iterators, so an empty array simply gives an empty SecureBytes. Add
// hands stored members over in this form.
SecureBytes Secure(const QByteArray& bytes)
{
    return SecureBytes(bytes.begin(), bytes.end());
}

// One member as both sides of a comparison receive it: Add gives it to TZipArchive and
// LibzipArchive gives it to libzip. The name is kept as bytes so that libzip can take it
// unchanged.
struct TMember
{
    QByteArray Name;
    QByteArray Bytes;
    bool Deflate = false;
};

// The archive libzip makes from copies of plain buffers: the old archive's bytes, then each
// member added or replaced, then each name deleted.
QByteArray LibzipArchive(const QByteArray& original, const std::vector<TMember>& members,
                         const std::vector<QByteArray>& deleted = {})
{
    // libzip takes no buffer of no bytes, so an empty one is not made.
    const auto copy = [](const QByteArray& bytes) -> void* {
        if (bytes.isEmpty())
            return nullptr;
        // The memory must come from malloc, because the sources below are made with the free flag
        // set to 1 and libzip then releases it with free().
        void* at = std::malloc(static_cast<std::size_t>(bytes.size()));
        std::memcpy(at, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return at;
    };
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(copy(original), static_cast<zip_uint64_t>(original.size()), 1, &error);
    // No old bytes means starting a new archive. Otherwise the old one is opened with a
    // consistency check, and bytes that fail it end in the empty result below.
    zip_t* archive =
        zip_open_from_source(source, original.isEmpty() ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (!archive)
        return {};
    // The open archive owns the source and zip_close gives that reference up. This extra reference
    // keeps the source alive so the finished bytes can be read from it afterwards; zip_source_free
    // at the end releases it.
    zip_source_keep(source);
    for (const TMember& member : members) {
        zip_source_t* data =
            zip_source_buffer(archive, copy(member.Bytes), static_cast<zip_uint64_t>(member.Bytes.size()), 1);
        // With ZIP_FL_OVERWRITE a member of the same name is replaced at its old index, so the
        // order of members is kept. ZIP_FL_ENC_RAW takes the name's bytes as they are.
        const zip_int64_t index =
            zip_file_add(archive, member.Name.constData(), data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW);
        // Stored members need this call as well, since libzip's default method compresses. The
        // closing 0 asks for the default level.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 member.Deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // Deleting only marks the entry until the archive is closed, so the indexes of the other
    // members do not shift during the loop.
    for (const QByteArray& name : deleted)
        zip_delete(archive, static_cast<zip_uint64_t>(zip_name_locate(archive, name.constData(), ZIP_FL_ENC_RAW)));
    // Closing is what writes the new archive into the source, so the size may be asked for only
    // after it.
    zip_close(archive);
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_source_stat(source, &stat);
    QByteArray bytes(static_cast<qsizetype>(stat.size), '\0');
    zip_source_open(source);
    zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    zip_source_free(source);
    return bytes;
}

// The DOS time and date of each header, which differ between archives made a few seconds apart.
QByteArray WithoutTimes(QByteArray bytes)
{
    const auto clear = [&bytes](const char* signature, qsizetype offset) {
        for (qsizetype at = bytes.indexOf(QByteArray(signature, 4)); at >= 0;
             at = bytes.indexOf(QByteArray(signature, 4), at + 4))
            bytes.replace(at + offset, 4, QByteArray(4, '\0'));
    };
    // The offsets differ because the two headers do. A local header has the signature (4), version
    // (2), flags (2) and method (2) before the time, which makes 10; a central one has a second
    // version field, which makes 12. Time and date take 2 bytes each, hence the 4 bytes cleared.
    clear("PK\x03\x04", 10);
    clear("PK\x01\x02", 12);
    return bytes;
}

void Add(TZipArchive& archive, const TMember& member)
{
    if (member.Deflate)
        archive.AddDeflated(QString::fromLatin1(member.Name), member.Bytes);
    else
        archive.AddStored(QString::fromLatin1(member.Name), Secure(member.Bytes));
}

// Sizes around the reader's chunk of a MiB, stored and deflated.
struct MemberCase
{
    const char* name;
    std::size_t size;
    bool deflate;
};

class ZipMember : public ::testing::TestWithParam<MemberCase>
{};

TEST_P(ZipMember, ReadsBackAsGivenAndWritesTheBytesLibzipMakes)
{
    const MemberCase& param = GetParam();
    test::TempDir dir;
    const QString path = dir.File("a.vlte");
    // The database member is always stored; a deflated member of that size is a document.
    const QByteArray first = param.deflate ? "fedcba9876543210fedcba9876543210" : "_database.vltd";
    // The small second member lies behind the first, so a wrong length or offset for the first
    // would show in the second as well.
    const std::vector<TMember> members{{first, Pattern(param.size, 3), param.deflate},
                                       {"0123456789abcdef0123456789abcdef", Pattern(1000, 5), false}};
    TZipArchive archive = TZipArchive::CreateNew(path);
    for (const TMember& member : members)
        Add(archive, member);
    archive.Commit();

    // This compares whole archives, so headers, order and compressed data must agree along with
    // the members' contents.
    EXPECT_EQ(WithoutTimes(FileBytes(path)), WithoutTimes(LibzipArchive({}, members)));
    for (const TMember& member : members) {
        TMemoryStream fromFile;
        TZipArchive::OpenForReading(path).ReadMember(QString::fromLatin1(member.Name), fromFile);
        EXPECT_EQ(test::StreamByteArray(fromFile), member.Bytes) << member.Name.constData();
        // ReadMember leaves the target at its start, ready to be read without a seek.
        EXPECT_EQ(fromFile.pos(), 0);
        // The same member is read once more through a file opened here, which covers the overload
        // that takes a device instead of a path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TMemoryStream fromStream;
        TZipArchive::OpenForReading(file).ReadMember(QString::fromLatin1(member.Name), fromStream);
        EXPECT_EQ(test::StreamByteArray(fromStream), member.Bytes) << member.Name.constData();
    }
}

// With 1 << 20 being 1048576, the sizes give no data, a part of a chunk, exactly one chunk, one
// chunk and a single byte, and three chunks and 7 bytes (3145735).
INSTANTIATE_TEST_SUITE_P(Sizes, ZipMember,
                         ::testing::Values(MemberCase{"Empty", 0, false}, MemberCase{"OneByte", 1, false},
                                           MemberCase{"OneChunk", 1 << 20, false},
                                           MemberCase{"OneChunkAndAByte", (1 << 20) + 1, false},
                                           MemberCase{"SeveralChunks", 3 * (1 << 20) + 7, false},
                                           MemberCase{"SeveralChunksDeflated", 3 * (1 << 20) + 7, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An archive written again: members replaced, deleted or none touched.
struct RewriteCase
{
    // Both sides apply the additions first and the deletions after them; the order has to stay the
    // same in the test body and in LibzipArchive.
    const char* name;
    std::vector<TMember> added;
    std::vector<QByteArray> deleted;
};

class ZipRewrite : public ::testing::TestWithParam<RewriteCase>
{};

TEST_P(ZipRewrite, WritesTheBytesLibzipMakesFromTheOldArchive)
{
    test::TempDir dir;
    const std::vector<TMember> first{{"_database.vltd", Pattern(5000, 1), false},
                                     {"0123456789abcdef0123456789abcdef", Pattern(3000, 2), false},
                                     {".offline", QByteArray(4000, 'j'), true}};
    // The starting archive comes from libzip, so this test does not depend on TZipArchive creating
    // one correctly.
    const QString path = dir.Write("a.vlte", LibzipArchive({}, first));
    // Taken before the commit replaces the file, because the expected archive is built from these
    // old bytes.
    const QByteArray before = FileBytes(path);

    TZipArchive archive = TZipArchive::OpenForWriting(path);
    for (const TMember& member : GetParam().added)
        Add(archive, member);
    for (const QByteArray& name : GetParam().deleted)
        archive.Delete(QString::fromLatin1(name));
    archive.Commit();

    EXPECT_EQ(WithoutTimes(FileBytes(path)), WithoutTimes(LibzipArchive(before, GetParam().added, GetParam().deleted)));
}

// The replacement grows the first member from 5000 to 7000 bytes, so the members behind it have to
// move.
INSTANTIATE_TEST_SUITE_P(Changes, ZipRewrite,
                         ::testing::Values(RewriteCase{"NothingChanged", {}, {}},
                                           RewriteCase{
                                               "DatabaseReplaced", {{"_database.vltd", Pattern(7000, 9), false}}, {}},
                                           RewriteCase{"DocumentAddedAndOneDeleted",
                                                       {{"fedcba9876543210fedcba9876543210", Pattern(2000, 4), false}},
                                                       {"0123456789abcdef0123456789abcdef"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain test can share the name with the parameterized fixture, whose tests are registered under
// the prefix Changes/ZipRewrite.
TEST(ZipRewrite, AnArchiveLeftWithoutMembersIsStillAContainer)
{
    test::TempDir dir;
    const QString path = dir.File("a.vlte");
    TZipArchive archive = TZipArchive::CreateNew(path);
    archive.AddStored("x", QByteArray("y"));
    archive.Commit();
    TZipArchive again = TZipArchive::OpenForWriting(path);
    again.Delete("x");
    again.Commit();
    // An empty archive is just the 22-byte end record: the signature, then 18 bytes of counts,
    // directory size, offset and comment length, which are all zero.
    EXPECT_EQ(FileBytes(path), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    EXPECT_TRUE(TZipArchive::OpenForReading(path).Names().isEmpty());
}

} // namespace
} // namespace sv
