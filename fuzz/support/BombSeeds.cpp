// Seeds of each decompression-bomb shape, small by construction: what they inflate to is past the bounds,
// not large in itself.
#include "core/crypto/Compression.h"
#include "core/files/ZipArchive.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/SeedFiles.h"
#include "tests/support/Bombs.h"

namespace sv::seeds {
namespace {

// Past the data block's allowance, at a ratio far above what a database reaches.
constexpr int kBlockMiB = 17;
// A member refused by its form, not its size.
constexpr int kMemberMiB = 1;

QByteArray ContainerOf(const QString& scratchFile, const QByteArray& databaseMember)
{
    TZipArchive archive = TZipArchive::CreateNew(scratchFile);
    archive.AddStored(kDatabaseMember, databaseMember);
    return archive.Finish();
}

} // namespace

void WriteBombSeeds(const QTemporaryDir& scratch)
{
    const QByteArray block = test::BlankPaddedDataBlock(kBlockMiB);
    Write(QStringLiteral("document"), QStringLiteral("bomb-data-block"), char(etAES_GCM | 4 | 8) + block);
    // Blanks at deflate's fastest level, line breaks and short tags: each refused by its text.
    Write(QStringLiteral("document"), QStringLiteral("bomb-data-block-fastest"),
          char(etAES_GCM | 4 | 8) + test::PaddedDataBlock({" ", 1}, kBlockMiB));
    Write(QStringLiteral("document"), QStringLiteral("bomb-data-block-line-breaks"),
          char(etAES_GCM | 4 | 8) + test::PaddedDataBlock({"\r\n", 9}, kBlockMiB));
    Write(QStringLiteral("document"), QStringLiteral("bomb-data-block-tags"),
          char(etAES_GCM | 4 | 8) + test::PaddedDataBlock({"<a/>", 9}, kBlockMiB));
    // Markup at the fastest level shrinks only 206-fold, less than a value may, more than markup does.
    Write(QStringLiteral("document"), QStringLiteral("bomb-data-block-tags-fastest"),
          char(etAES_GCM | 4 | 8) + test::PaddedDataBlock({"<a/>", 1}, kBlockMiB));

    const QByteArray document = test::DocumentWithDataBlock(block, etAES_GCM, fuzz::FixtureKey());
    Write(QStringLiteral("container"), QStringLiteral("bomb-data-block.vlte"),
          ContainerOf(scratch.filePath(QStringLiteral("block.vlte")), document));

    // A deflated database member whose blanks the reader would trim before a genuine data text.
    const test::TBlankPaddedDocument padded = test::SplitForBlanks(fuzz::FixtureKey());
    const auto size = static_cast<quint32>(padded.Prefix.size() + padded.Suffix.size()) + (kMemberMiB << 20);
    Write(QStringLiteral("container"), QStringLiteral("bomb-deflated-database-member.vlte"),
          test::ZipOfOneDeflatedMember(QByteArray(kDatabaseMember.data(), kDatabaseMember.size()),
                                       test::RawDeflateAround(padded.Prefix, ' ', kMemberMiB, padded.Suffix),
                                       test::Crc32Around(padded.Prefix, ' ', kMemberMiB, padded.Suffix), size));

    // The offline journal is deflated by its writer; this one states more than deflate can hold.
    Write(QStringLiteral("container"), QStringLiteral("bomb-journal.vlte"),
          test::ZipOfOneDeflatedMember(QByteArray(kOfflineMember.data(), kOfflineMember.size()),
                                       test::RawDeflateOfZeros(kMemberMiB), test::Crc32OfZeros(kMemberMiB),
                                       0xC0000000));
}

} // namespace sv::seeds
