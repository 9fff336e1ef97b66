// Small files that inflate to more than a gigabyte, one per reader that inflates outside data.
// Each must be refused with "Invalid file format." while the memory stays small; without a bound
// the child running the reader would grow by the whole gigabyte.
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/container/Container.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/Compression.h"
#include "core/crypto/KeyDerivation.h"
#include "core/files/CurFile.h"
#include "core/files/FileTypes.h"
#include "core/files/PassFileIO.h"
#include "core/files/ZipArchive.h"
#include "core/model/IconItems.h"
#include "core/model/PassFile.h"

#include "tests/support/Bombs.h"
#include "tests/support/Bytes.h"
#include "tests/support/ModelItems.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace sv {
namespace {

constexpr int kBombMiB = 1280;
// The sanitizer tree (SV_FUZZ) instruments the code under test but not this file, so the compiler's
// own flag is not set here although every allocation of the reader goes through the sanitizer.
#if defined(__SANITIZE_ADDRESS__) || defined(SV_FUZZ)
#define SV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SV_ADDRESS_SANITIZER 1
#endif
#endif

// The address sanitizer keeps freed blocks in quarantine and pads every block, so a bounded read peaks
// higher there; an unbounded bomb still takes twenty times more.
#ifdef SV_ADDRESS_SANITIZER
constexpr qint64 kAllowedGrowth = 256 * 1024 * 1024;
constexpr qint64 kSmallGrowth = kAllowedGrowth;
#else
constexpr qint64 kAllowedGrowth = 64 * 1024 * 1024;
// What a data block refused by its text may cost.
constexpr qint64 kSmallGrowth = 48 * 1024 * 1024;
#endif
const QString kDocumentFingerprint = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

QByteArray EcbSealed(const QByteArray& plain)
{
    TMemoryStream source(test::Span(plain)), sealed;
    AESCryptStream(etAES_ECB, source, sealed, GetBuiltInKey(), true);
    return test::StreamByteArray(sealed);
}

// A database document readable with the built-in key whose compressed data block is the bomb.
QByteArray DocumentWithBombDataBlock()
{
    return test::DocumentWithDataBlock(test::ZlibOfZeros(kBombMiB), etAES_ECB, GetBuiltInKey());
}

struct TBombCase
{
    const char* Name;
    // Writes the bomb under the folder and returns what opens it, to be run in the child.
    std::function<std::function<void()>(const test::TempDir&)> Make;
};

std::function<void()> ContainerMemberStatingMoreThanItHolds(const test::TempDir& dir)
{
    const QString path =
        dir.Write("stated.vlte", test::ZipOfOneDeflatedMember("_database.vltd", test::RawDeflateOfZeros(kBombMiB),
                                                              test::Crc32OfZeros(kBombMiB), 0xC0000000));
    return [path] { LoadPassFileFromContainer(path, GetBuiltInKey()); };
}

std::function<void()> ContainerMemberInflatingPastItsStatedSize(const test::TempDir& dir)
{
    const QString path =
        dir.Write("beyond.vlte", test::ZipOfOneDeflatedMember("_database.vltd", test::RawDeflateOfZeros(kBombMiB),
                                                              test::Crc32OfZeros(kBombMiB), 1 << 20));
    return [path] { LoadPassFileFromContainer(path, GetBuiltInKey()); };
}

// The offline journal, a settings container, is read from its member as the database is.
std::function<void()> OfflineJournalMemberStatingMoreThanItHolds(const test::TempDir& dir)
{
    const QString path =
        dir.Write("journal.vlte", test::ZipOfOneDeflatedMember(".offline", test::RawDeflateOfZeros(kBombMiB),
                                                               test::Crc32OfZeros(kBombMiB), 0xC0000000));
    return [path] {
        QByteArray journal;
        LoadOfflineJournalFromContainer(path, journal);
    };
}

std::function<void()> CompressedContainerDocument(const test::TempDir& dir)
{
    const QString path = dir.File("document.vlte");
    TPassFile database;
    SavePassFileToContainer(path, GetBuiltInKey(), database);
    TInfo2Item item;
    item.FingerPrint = kDocumentFingerprint;
    {
        TZipArchive archive = TZipArchive::OpenForWriting(path);
        archive.AddDeflated(item.GetDocumentNameInDB(), EcbSealed(test::ZlibOfZeros(kBombMiB)));
        archive.Commit();
    }
    return [path] {
        TCurFile record;
        record.LocalFileName = path;
        record.FileType = ftVLTE;
        record.Key = GetBuiltInKey();
        record.EncType = etAES_ECB;
        TInfo2Item document;
        document.FingerPrint = kDocumentFingerprint;
        TMemoryStream plain;
        record.LoadDocumentFromDB(document, plain);
    };
}

std::function<void()> CompressedDataBlockInAContainer(const test::TempDir& dir)
{
    const QString path = dir.File("block.vlte");
    TZipArchive archive = TZipArchive::CreateNew(path);
    archive.AddDeflated(kDatabaseMember, DocumentWithBombDataBlock());
    archive.Commit();
    return [path] { LoadPassFileFromContainer(path, GetBuiltInKey()); };
}

std::function<void()> AttachmentInACompressedDatabase(const test::TempDir& dir)
{
    const QString path = dir.File("attachment.vltd");
    TPassFile database;
    database.EncType = etAES_ECB;
    database.Compressed = true;
    TInfo2Item* entry = test::AddEntry(database.Passwords(), "scan");
    TAttachment* attachment = entry->Attachments().Add();
    attachment->FileName = "zeros.bin";
    attachment->DecodeFromText(QString::fromLatin1(test::ZlibOfZeros(kBombMiB).toBase64()));
    database.SaveToFile(path, true, GetBuiltInKey());
    return [path] {
        const std::unique_ptr<TPassFile> loaded = LoadPassFileFromFile(path, GetBuiltInKey());
        TMemoryStream content;
        loaded->Passwords()[0]->Attachments()[0]->SaveToStream(content);
    };
}

std::function<void()> IconPicture(const test::TempDir&)
{
    return [] {
        TIconItem icon;
        icon.SetStoredData(false, test::ZlibOfZeros(kBombMiB));
        icon.PictureFile(false);
    };
}

class DecompressionBombs : public ::testing::TestWithParam<TBombCase>
{};

TEST_P(DecompressionBombs, AreRefusedWithinLittleMemory)
{
    test::TempDir dir;
    const std::function<void()> open = GetParam().Make(dir);
    for (const QFileInfo& file : QDir(dir.Path()).entryInfoList(QDir::Files))
        EXPECT_LT(file.size(), 2 * 1024 * 1024) << "a bomb is small on disk: " << file.fileName().toStdString();

    const test::TChildRun run = test::RunInChild(open);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Error, "Invalid file format.");
    EXPECT_LT(run.PeakGrowth, kAllowedGrowth) << run.PeakGrowth / (1024 * 1024) << " MiB";
}

INSTANTIATE_TEST_SUITE_P(
    Readers, DecompressionBombs,
    ::testing::Values(TBombCase{"ContainerMemberStatingMoreThanItHolds", ContainerMemberStatingMoreThanItHolds},
                      TBombCase{"ContainerMemberInflatingPastItsStatedSize", ContainerMemberInflatingPastItsStatedSize},
                      TBombCase{"OfflineJournalMemberStatingMoreThanItHolds",
                                OfflineJournalMemberStatingMoreThanItHolds},
                      TBombCase{"CompressedContainerDocument", CompressedContainerDocument},
                      TBombCase{"CompressedDataBlockInAContainer", CompressedDataBlockInAContainer},
                      TBombCase{"AttachmentInACompressedDatabase", AttachmentInACompressedDatabase},
                      TBombCase{"IconPicture", IconPicture}),
    [](const auto& info) { return std::string(info.param.Name); });

TKey256 WrongKey()
{
    TKey256 key = GetBuiltInKey();
    key[0] ^= 1;
    return key;
}

// A container whose database member is deflated: 512 MiB of blanks before a genuine document's data,
// which the reader would trim and open. It is refused before a byte of it is inflated, whatever the key.
class DeflatedDatabaseMember : public ::testing::TestWithParam<bool>
{};

TEST_P(DeflatedDatabaseMember, IsRefusedUnreadWithAnyKey)
{
    constexpr int kBlankMiB = 512;
    test::TempDir dir;
    const QString path = dir.Write("member.vlte", test::ContainerOfBlankPaddedMember(GetBuiltInKey(), kBlankMiB));
    const TKey256 key = GetParam() ? GetBuiltInKey() : WrongKey();
    for (const std::function<void()>& open :
         std::vector<std::function<void()>>{[&] { LoadPassFileFromContainer(path, key); },
                                            [&] {
                                                TCurFile record;
                                                record.FileType = ftVLTE;
                                                record.GetInfoFromFile(path);
                                            }}) {
        const test::TChildRun run = test::RunInChild(open);
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.Error, "Invalid file format.");
        EXPECT_EQ(run.Inflated, 0);
        EXPECT_LT(run.PeakGrowth, kAllowedGrowth) << run.PeakGrowth / (1024 * 1024) << " MiB";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, DeflatedDatabaseMember, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "RightKey" : "WrongKey"; });

// A database file whose compressed data block inflates to a valid inner document padded far beyond
// what any database's data block comes to: with blanks, line breaks or tags, deflated as far as
// deflate goes or at its fastest level, which takes a larger file for the same padding.
struct TDataBlockCase
{
    const char* Name;
    test::TPadding Padding;
    int PaddingMiB;
    TEncryptionType Cipher;
    // What refuses it: a run of one byte or of blanks, or a span that shrank too far.
    qint64 RefusedWithin;
};

class DataBlockBomb : public ::testing::TestWithParam<TDataBlockCase>
{
protected:
    QByteArray Block() const { return test::PaddedDataBlock(GetParam().Padding, GetParam().PaddingMiB); }
};

// Refused as the text comes, long before the bound on its size: little is inflated, less is kept.
TEST_P(DataBlockBomb, IsRefusedEarlyWithTheRightKey)
{
    test::TempDir dir;
    const QByteArray block = Block();
    const QString path =
        dir.Write("block.vltd", test::DocumentWithDataBlock(block, GetParam().Cipher, GetBuiltInKey()));
    const test::TChildRun run = test::RunInChild([path] { LoadPassFileFromFile(path, GetBuiltInKey()); });
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Error, "Invalid file format.");
    // The empty database's text before the padding, and at most a work buffer past the check's
    // piece of it.
    EXPECT_LE(run.Inflated, GetParam().RefusedWithin + 2 * 262144);
    EXPECT_LT(run.Inflated, DataBlockInflateLimit(block.size()) / 4);
    EXPECT_LT(run.PeakGrowth, kSmallGrowth) << run.PeakGrowth / (1024 * 1024) << " MiB";
}

// The key is checked before anything is inflated: under GCM a wrong one inflates nothing; the unchecked
// forms leave deciphered noise that zlib refuses within its first bytes.
TEST_P(DataBlockBomb, InflatesNothingWithAWrongKey)
{
    test::TempDir dir;
    const QString path =
        dir.Write("block.vltd", test::DocumentWithDataBlock(Block(), GetParam().Cipher, GetBuiltInKey()));
    const test::TChildRun run = test::RunInChild([path] { LoadPassFileFromFile(path, WrongKey()); });
    ASSERT_TRUE(run.Finished);
    EXPECT_FALSE(run.Error.isEmpty());
    if (GetParam().Cipher == etAES_GCM)
        EXPECT_EQ(run.Inflated, 0);
    else
        EXPECT_LT(run.Inflated, 4096);
}

const test::TPadding kBlanks{" ", 9};
const test::TPadding kFastBlanks{" ", 1};
const test::TPadding kLineBreaks{"\r\n", 9};
const test::TPadding kTags{"<a/>", 9};
const test::TPadding kFastTags{"<a/>", 1};

INSTANTIATE_TEST_SUITE_P(
    Blocks, DataBlockBomb,
    ::testing::Values(TDataBlockCase{"Gcm720MiB", kBlanks, 720, etAES_GCM, kMaxDataBlockRun},
                      TDataBlockCase{"Cbc720MiB", kBlanks, 720, etAES_CBC, kMaxDataBlockRun},
                      TDataBlockCase{"Gcm2GiB", kBlanks, 2048, etAES_GCM, kMaxDataBlockRun},
                      TDataBlockCase{"Gcm2GiBFastest", kFastBlanks, 2048, etAES_GCM, kMaxDataBlockRun},
                      TDataBlockCase{"Gcm720MiBOfLineBreaks", kLineBreaks, 720, etAES_GCM, kMaxDataBlockRun},
                      TDataBlockCase{"Gcm720MiBOfTags", kTags, 720, etAES_GCM, kDataBlockSpan},
                      TDataBlockCase{"Gcm720MiBOfTagsFastest", kFastTags, 720, etAES_GCM, kDataBlockSpan}),
    [](const auto& info) { return std::string(info.param.Name); });

// The bound must not refuse what a genuine writer makes: our own container document and an
// attachment of zeros compressed as far as deflate goes.
TEST(DecompressionBounds, GenuineContentNearTheCeilingStillReads)
{
    test::TempDir dir;
    const QString path = dir.File("genuine.vlte");
    TPassFile database;
    SavePassFileToContainer(path, GetBuiltInKey(), database);
    TCurFile record;
    record.LocalFileName = path;
    record.FileType = ftVLTE;
    record.Key = GetBuiltInKey();
    record.EncType = etAES_CBC;
    TInfo2Item item;
    item.FingerPrint = kDocumentFingerprint;
    const QByteArray document(3 * 1024 * 1024, 'x');
    TMemoryStream source(test::Span(document));
    record.SaveDocumentToDB(item, source);
    TMemoryStream opened;
    record.LoadDocumentFromDB(item, opened);
    EXPECT_EQ(opened.size(), document.size());

    TAttachment attachment;
    attachment.DecodeFromText(QString::fromLatin1(test::ZlibOfZeros(8).toBase64()));
    TMemoryStream content;
    attachment.SaveToStream(content);
    EXPECT_EQ(content.size(), 8 * 1024 * 1024);
}

} // namespace
} // namespace sv
