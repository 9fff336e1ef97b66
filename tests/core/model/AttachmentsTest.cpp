#include "core/model/Attachments.h"

#include "core/common/Exceptions.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <zlib.h>

#include <sys/stat.h>

namespace sv {
namespace {

using test::Bytes;
using test::PatternBytes;
using test::StreamByteArray;
using test::StreamBytes;

Bytes Stored(const TAttachment& attachment)
{
    return Bytes(attachment.StoredData().begin(), attachment.StoredData().end());
}

QByteArray ToByteArray(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Compressible text, unlike the pattern bytes.
Bytes Text(std::size_t length)
{
    Bytes bytes(length);
    for (std::size_t k = 0; k < length; ++k)
        bytes[k] = static_cast<std::uint8_t>("attached file content "[k % 22]);
    return bytes;
}

Bytes Content(const TAttachment& attachment)
{
    TMemoryStream target;
    attachment.SaveToStream(target);
    return StreamBytes(target);
}

void Load(TAttachment& attachment, const Bytes& content)
{
    TMemoryStream source(content);
    attachment.LoadFromStream(source);
}

QByteArray Encoded(const TAttachment& attachment)
{
    TMemoryStream target;
    attachment.EncodeToStream(target);
    return StreamByteArray(target);
}

// An attachment whose stored data is exactly the given bytes, as the document reader makes it.
void SetStored(TAttachment& attachment, const Bytes& stored)
{
    attachment.DecodeFromText(QString::fromLatin1(ToByteArray(stored).toBase64()));
}

TEST(NewAttachment, IsEmpty)
{
    const TDateTime before = Now();
    TAttachment attachment;
    EXPECT_GE(attachment.LastModified, before);
    EXPECT_LE(attachment.LastModified, Now());
    EXPECT_EQ(attachment.StoredSize(), 0);
    EXPECT_FALSE(attachment.HasData());
    EXPECT_TRUE(Encoded(attachment).isEmpty());
    EXPECT_TRUE(Content(attachment).empty());
}

class AttachmentContent : public ::testing::TestWithParam<std::size_t>
{};

TEST_P(AttachmentContent, RoundTripsThroughOneFastestZlibStream)
{
    const Bytes content = Text(GetParam());
    TAttachment attachment;
    Load(attachment, content);
    EXPECT_EQ(Content(attachment), content);

    const Bytes stored = Stored(attachment);
    ASSERT_GE(stored.size(), 2u);
    EXPECT_EQ(stored[0], 0x78); // zlib header, deflate with a 32 KiB window
    EXPECT_EQ(stored[1], 0x01); // level 1
    Bytes inflated(content.size() + 1);
    uLongf length = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &length, stored.data(), stored.size()), Z_OK);
    inflated.resize(length);
    EXPECT_EQ(inflated, content);
}

// Across the 256 KiB work buffers too.
INSTANTIATE_TEST_SUITE_P(Lengths, AttachmentContent, ::testing::Values(0, 1, 1000, 700000));

TEST(AttachmentContent, StoresOnlyTheRestOfAStreamPositionedInTheMiddle)
{
    const Bytes content = PatternBytes(100);
    TMemoryStream source(content);
    source.seek(40);
    TAttachment attachment;
    attachment.LoadFromStream(source);
    EXPECT_EQ(Content(attachment), Bytes(content.begin() + 40, content.end()));
}

TEST(AttachmentContent, LoadingAgainReplacesTheData)
{
    TAttachment attachment;
    Load(attachment, Text(5000));
    Load(attachment, Text(10));
    EXPECT_EQ(Content(attachment), Text(10));
}

TEST(AttachmentContent, DamagedDataIsADecompressionError)
{
    TAttachment attachment;
    Load(attachment, PatternBytes(5000));
    Bytes stored = Stored(attachment);
    stored.resize(stored.size() / 2);
    SetStored(attachment, stored);
    EXPECT_THROW(Content(attachment), EZDecompressionError);

    SetStored(attachment, PatternBytes(64));
    EXPECT_THROW(Content(attachment), EZDecompressionError);
}

TEST(AttachmentEncoding, IsTheBase64OfTheCompressedBytes)
{
    // Incompressible and long enough to be encoded in several pieces.
    TAttachment attachment;
    Load(attachment, PatternBytes(200000));
    const QByteArray encoded = Encoded(attachment);
    EXPECT_EQ(QByteArray::fromBase64(encoded), ToByteArray(Stored(attachment)));
    EXPECT_EQ(encoded, ToByteArray(Stored(attachment)).toBase64());
    EXPECT_FALSE(encoded.contains('\n'));

    Load(attachment, Text(1000));
    EXPECT_NE(QByteArray::fromBase64(Encoded(attachment)), ToByteArray(Text(1000)));
    EXPECT_EQ(QByteArray::fromBase64(Encoded(attachment)), ToByteArray(Stored(attachment)));
}

TEST(AttachmentEncoding, DecodesBackIntoTheStoredData)
{
    TAttachment original;
    Load(original, Text(3000));
    TAttachment copy;
    copy.DecodeFromText(QString::fromLatin1(Encoded(original)));
    EXPECT_EQ(Stored(copy), Stored(original));
    EXPECT_EQ(Content(copy), Text(3000));
}

TEST(AttachmentEncoding, DecodingSkipsLineBreaksAndBlanks)
{
    TAttachment attachment;
    attachment.DecodeFromText(u" AAEC\r\nAwQF\tBg==\n");
    EXPECT_EQ(Stored(attachment), (Bytes{0, 1, 2, 3, 4, 5, 6}));
    attachment.DecodeFromText(u"");
    EXPECT_FALSE(attachment.HasData());
}

class BrokenBase64 : public ::testing::TestWithParam<const char16_t*>
{};

TEST_P(BrokenBase64, IsAnInvalidFileFormatAndChangesNothing)
{
    TAttachment attachment;
    Load(attachment, Text(100));
    const Bytes before = Stored(attachment);
    EXPECT_THROW(attachment.DecodeFromText(GetParam()), EInvalidFileFormat);
    EXPECT_EQ(Stored(attachment), before);
}

INSTANTIATE_TEST_SUITE_P(Texts, BrokenBase64, ::testing::Values(u"AAEC*AwQF", u"AAE\u00e9", u"AA=A", u"A"));

TEST(AttachmentDataProperty, IsTheSizeInLittleEndianThenTheStoredBytes)
{
    TAttachment attachment;
    SetStored(attachment, Bytes{9, 8, 7});
    TMemoryStream target;
    attachment.WriteData(target);
    EXPECT_EQ(StreamBytes(target), (Bytes{3, 0, 0, 0, 0, 0, 0, 0, 9, 8, 7}));

    TAttachment copy;
    target.seek(0);
    copy.ReadData(target);
    EXPECT_EQ(Stored(copy), (Bytes{9, 8, 7}));
}

TEST(AttachmentDataProperty, SizeZeroGivesEmptyData)
{
    TAttachment attachment;
    SetStored(attachment, Bytes{1, 2});
    TMemoryStream source(Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0x55});
    attachment.ReadData(source);
    EXPECT_FALSE(attachment.HasData());
    EXPECT_EQ(source.pos(), 8);
}

struct DataPropertyCase
{
    Bytes bytes;
    bool invalidFormat; // else a read error
};

class BrokenDataProperty : public ::testing::TestWithParam<DataPropertyCase>
{};

TEST_P(BrokenDataProperty, RaisesAndKeepsTheOldData)
{
    TAttachment attachment;
    SetStored(attachment, Bytes{1, 2, 3});
    TMemoryStream source(GetParam().bytes);
    if (GetParam().invalidFormat)
        EXPECT_THROW(attachment.ReadData(source), EInvalidFileFormat);
    else
        EXPECT_THROW(attachment.ReadData(source), EReadError);
    EXPECT_EQ(Stored(attachment), (Bytes{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Streams, BrokenDataProperty,
                         ::testing::Values(DataPropertyCase{{}, false}, DataPropertyCase{{4, 0, 0}, false},
                                           DataPropertyCase{{4, 0, 0, 0, 0, 0, 0, 0, 1, 2}, false},
                                           // Claims a terabyte: fails at the stream's end rather than allocating it.
                                           DataPropertyCase{{0, 0, 0, 0, 0, 1, 0, 0, 1, 2}, false},
                                           DataPropertyCase{{1, 0, 0, 0, 0, 0, 0, 0x80, 1}, true},
                                           DataPropertyCase{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true}));

constexpr qint64 kLimit = 256000;

class AttachmentFiles : public ::testing::Test
{
protected:
    test::TempDir dir;
};

class AttachmentFileSize : public AttachmentFiles, public ::testing::WithParamInterface<std::pair<qint64, bool>>
{};

TEST_P(AttachmentFileSize, TheLimitIsTakenAndOneByteMoreRefused)
{
    const auto [size, taken] = GetParam();
    const QString path = dir.Write(QStringLiteral("file.bin"), ToByteArray(Text(std::size_t(size))));
    TAttachment attachment;
    Load(attachment, Text(50));
    if (taken) {
        attachment.LoadFromFile(path, 100);
        EXPECT_EQ(Content(attachment), Text(std::size_t(size)));
    } else {
        EXPECT_THROW(attachment.LoadFromFile(path, 100), EAttachmentTooBig);
        EXPECT_EQ(Content(attachment), Text(50));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AttachmentFileSize,
                         ::testing::Values(std::pair<qint64, bool>{100, true}, std::pair<qint64, bool>{101, false}));

// Neither a pipe without a writer nor an endless device is read: a read would hang or fill the memory.
class UnregularFile : public AttachmentFiles, public ::testing::WithParamInterface<bool>
{};

TEST_P(UnregularFile, IsRefusedBeforeAnythingIsRead)
{
    QString path = QStringLiteral("/dev/zero");
    if (GetParam()) {
        path = dir.File(QStringLiteral("pipe"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    TAttachment attachment;
    Load(attachment, Text(50));
    EXPECT_THROW(attachment.LoadFromFile(path, kLimit), EFOpenError);
    EXPECT_EQ(Content(attachment), Text(50));
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnregularFile, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("Fifo") : std::string("DevZero"); });

TEST_F(AttachmentFiles, ContentIsTheInflatedBytesInWipingStorage)
{
    TAttachment attachment;
    Load(attachment, Text(3000));
    const SecureBytes content = attachment.Content();
    EXPECT_EQ(Bytes(content.begin(), content.end()), Text(3000));
}

TEST_F(AttachmentFiles, EmptyFileStoresAnEmptyZlibStreamAndSavesAnEmptyFile)
{
    TAttachment attachment;
    attachment.LoadFromFile(dir.Write(QStringLiteral("empty.txt"), {}), kLimit);
    EXPECT_GT(attachment.StoredSize(), 0);
    EXPECT_LT(attachment.StoredSize(), 16);

    const QString saved = dir.File(QStringLiteral("saved.txt"));
    attachment.SaveToFile(saved);
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(QFileInfo(saved).size(), 0);
}

TEST_F(AttachmentFiles, LoadTakesTheContentAndTheFilesTimeButNotItsName)
{
    const QString path = dir.Write(QStringLiteral("notes.txt"), ToByteArray(Text(4000)));
    const QDateTime written(QDate(2021, 3, 14), QTime(15, 9, 26));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    TAttachment attachment;
    attachment.LoadFromFile(path, kLimit);
    EXPECT_EQ(Content(attachment), Text(4000));
    EXPECT_EQ(CompareTimes(attachment.LastModified, FromQDateTime(written)), 0);
    EXPECT_TRUE(attachment.FileName.isEmpty());
    EXPECT_TRUE(attachment.OriginalPath.isEmpty());
}

TEST_F(AttachmentFiles, SaveWritesTheContent)
{
    TAttachment attachment;
    Load(attachment, Text(300000));
    const QString path = dir.File(QStringLiteral("out.bin"));
    attachment.SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ToByteArray(Text(300000)));
}

TEST_F(AttachmentFiles, MissingFileRaisesAndChangesNothing)
{
    TAttachment attachment;
    Load(attachment, Text(50));
    const TDateTime modified = attachment.LastModified;
    EXPECT_THROW(attachment.LoadFromFile(dir.File(QStringLiteral("missing.txt")), kLimit), EFOpenError);
    EXPECT_THROW(attachment.LoadFromFile(dir.Path(), kLimit), EFOpenError);
    EXPECT_EQ(Content(attachment), Text(50));
    EXPECT_EQ(attachment.LastModified, modified);
}

TEST_F(AttachmentFiles, DamagedDataLeavesTheExistingFileIntact)
{
    const QString path = dir.Write(QStringLiteral("keep.txt"), QByteArrayLiteral("old content"));
    TAttachment attachment;
    SetStored(attachment, PatternBytes(64));
    EXPECT_THROW(attachment.SaveToFile(path), EZDecompressionError);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArrayLiteral("old content"));
}

TEST_F(AttachmentFiles, SaveIntoAMissingFolderIsACreateError)
{
    TAttachment attachment;
    Load(attachment, Text(5));
    EXPECT_THROW(attachment.SaveToFile(dir.File(QStringLiteral("no/such/folder/x.txt"))), EFCreateError);
}

TEST(AttachmentCopy, AssignCopiesPropertiesAndData)
{
    TAttachment source;
    source.FileName = QStringLiteral("a.txt");
    source.OriginalPath = QStringLiteral("/home/user/a.txt");
    source.LastModified = 44000.25;
    Load(source, Text(777));

    TAttachment target;
    Load(target, Text(5));
    target.Assign(source);
    EXPECT_EQ(target.FileName, source.FileName);
    EXPECT_EQ(target.OriginalPath, source.OriginalPath);
    EXPECT_EQ(target.LastModified, source.LastModified);
    EXPECT_EQ(Stored(target), Stored(source));

    Load(source, Text(3));
    EXPECT_EQ(Content(target), Text(777));
}

// Three attachments: "report.pdf", "ärger.txt" and "notes.txt".
class AttachmentList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString& name :
             {QStringLiteral("report.pdf"), QStringLiteral("\u00e4rger.txt"), QStringLiteral("notes.txt")})
            attachments.Add()->FileName = name;
    }
    TAttachments attachments;
};

TEST_F(AttachmentList, FindIgnoresCaseBeyondAscii)
{
    EXPECT_EQ(attachments.Find(u"REPORT.PDF"), attachments[0]);
    EXPECT_EQ(attachments.Find(u"\u00c4RGER.TXT"), attachments[1]);
    EXPECT_EQ(attachments.IndexOf(u"Notes.Txt"), 2);
    EXPECT_EQ(attachments.IndexOf(u"unknown.txt"), -1);
    EXPECT_EQ(attachments.Find(u"unknown.txt"), nullptr);
    EXPECT_EQ(attachments.IndexOf(attachments[1]), 1);
}

TEST_F(AttachmentList, TotalSizeCountsStoredBytes)
{
    EXPECT_EQ(attachments.TotalSize(), 0);
    SetStored(*attachments[0], PatternBytes(1000));
    Load(*attachments[2], Text(100000));
    const qint64 compressed = attachments[2]->StoredSize();
    ASSERT_LT(compressed, 100000);
    EXPECT_EQ(attachments.TotalSize(), 1000 + compressed);
    SetStored(*attachments[2], PatternBytes(1000, 9));
    EXPECT_EQ(attachments.TotalSize(), 2000);
}

TEST_F(AttachmentList, AssignMakesAnIndependentCopy)
{
    Load(*attachments[1], Text(321));
    TAttachments copy;
    copy.Add();
    copy.Assign(attachments);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_NE(copy[1], attachments[1]);
    EXPECT_EQ(copy[1]->FileName, attachments[1]->FileName);
    EXPECT_EQ(Content(*copy[1]), Text(321));

    copy[1]->FileName = QStringLiteral("renamed");
    EXPECT_EQ(attachments[1]->FileName, QStringLiteral("\u00e4rger.txt"));
    copy.Assign(copy);
    EXPECT_EQ(copy.Count(), 3);
}

TEST_F(AttachmentList, SetItemsAssignsInPlace)
{
    TAttachment replacement;
    replacement.FileName = QStringLiteral("new.txt");
    TAttachment* first = attachments[0];
    attachments.SetItems(0, replacement);
    EXPECT_EQ(attachments[0], first);
    EXPECT_EQ(first->FileName, QStringLiteral("new.txt"));
}

} // namespace
} // namespace sv
