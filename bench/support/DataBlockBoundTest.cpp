// The bound on a data block's inflated size must leave every genuine database readable: measured on the
// realistic entries of the data set, on long notes and on entries that keep unchanged versions.
#include "bench/support/BenchEntries.h"

#include "core/common/MemoryStream.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/Compression.h"
#include "core/files/CurFile.h"
#include "core/files/PassFileIO.h"
#include "core/model/Attachments.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "tests/support/ModelItems.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace sv::bench {
namespace {

struct TSavedDatabase
{
    TMemoryStream File;
    qint64 Compressed = 0; // the data block's zlib stream
    qint64 Inflated = 0;   // the inner document
};

// Saves the database compressed, as its writer does, and measures its data block.
void Save(TPassFile& database, TSavedDatabase& saved)
{
    database.Compressed = true;
    database.EncType = etAES_GCM;
    database.SaveToStream(saved.File, true, GetBuiltInKey());
    const QByteArray document(reinterpret_cast<const char*>(saved.File.Bytes().data()),
                              static_cast<qsizetype>(saved.File.Bytes().size()));
    const qsizetype start = document.indexOf("<data>") + 6;
    const QByteArray sealed = QByteArray::fromBase64(document.mid(start, document.indexOf("</data>") - start));
    TMemoryStream source(
        std::span(reinterpret_cast<const std::uint8_t*>(sealed.constData()), std::size_t(sealed.size())));
    TMemoryStream deflated, plain;
    AESCryptStream(etAES_GCM, source, deflated, GetBuiltInKey(), false);
    deflated.seek(0);
    DecompressStream(deflated, plain, kMaxInflatedSize);
    saved.Compressed = deflated.size();
    saved.Inflated = plain.size();
}

qint32 OpenedEntries(TSavedDatabase& saved)
{
    return LoadPassFileFromStream(saved.File, GetBuiltInKey())->PasswordsCount();
}

// Opens it and counts the bytes inflated on the way: a genuine document looks like no bomb, so that
// none of it is inflated ahead and again.
qint64 InflatedToOpen(TSavedDatabase& saved)
{
    const qint64 before = InflatedBytesOnThisThread();
    saved.File.seek(0);
    OpenedEntries(saved);
    return InflatedBytesOnThisThread() - before;
}

double Ratio(const TSavedDatabase& saved)
{
    return static_cast<double>(saved.Inflated) / static_cast<double>(saved.Compressed);
}

TEST(DataBlockBound, TheRealisticDatabaseOf100000EntriesStaysFarBelowTheBound)
{
    TPassFile database;
    AddBenchEntries(database, 100000);
    TSavedDatabase saved;
    Save(database, saved);
    EXPECT_LT(Ratio(saved) * 16, kMaxDataBlockRatio) << Ratio(saved);
    // Far past the allowance, so that the ratio is what lets it through.
    EXPECT_GT(saved.Inflated, 2 * kDataBlockAllowance);
    EXPECT_LE(saved.Inflated, DataBlockInflateLimit(saved.Compressed));
    EXPECT_EQ(OpenedEntries(saved), database.PasswordsCount());
    EXPECT_EQ(InflatedToOpen(saved), saved.Inflated);
}

// Notes of 20 000 characters, the genuine text that compresses least.
TEST(DataBlockBound, ADatabaseOfLongNotesOpens)
{
    TPassFile database;
    AddLongNoteEntries(database, 1000);
    TSavedDatabase saved;
    Save(database, saved);
    EXPECT_LT(Ratio(saved) * 16, kMaxDataBlockRatio) << Ratio(saved);
    EXPECT_GT(saved.Inflated, kDataBlockAllowance);
    EXPECT_EQ(OpenedEntries(saved), 1000);
    EXPECT_EQ(InflatedToOpen(saved), saved.Inflated);
}

// The most a genuine database compresses: every entry keeps the most versions the options allow, all
// unchanged, so that the document repeats itself.
TEST(DataBlockBound, EntriesWithTwentyUnchangedVersionsOpen)
{
    TPassFile database;
    database.MaxHistory = 20;
    AddBenchEntries(database, 2000);
    std::function<void(TInfo2Items&)> addVersions = [&](TInfo2Items& items) {
        for (TInfo2Item& item : items) {
            if (item.IsGroup) {
                addVersions(item.SubItems());
                continue;
            }
            for (int k = 0; k < database.MaxHistory; ++k)
                item.AddToHistory(item.HistoryItems());
        }
    };
    addVersions(database.Passwords());
    TSavedDatabase saved;
    Save(database, saved);
    EXPECT_LT(Ratio(saved) * 2, kMaxDataBlockRatio) << Ratio(saved);
    EXPECT_GT(saved.Inflated, DataBlockInflateLimit(saved.Compressed) / 4);
    EXPECT_EQ(OpenedEntries(saved), database.PasswordsCount());
    EXPECT_EQ(InflatedToOpen(saved), saved.Inflated);
}

// Titles (plain in the data block) and notes of one character and of blank lines, as long as the
// longest run a data block may hold less a mebibyte.
TEST(DataBlockBound, NotesOfRepeatedCharactersBelowTheRunBoundOpen)
{
    const auto length = static_cast<qsizetype>(kMaxDataBlockRun - (1 << 20));
    TPassFile database;
    const QStringList notes{QString(length, u' '), QString(length, u'x'), QStringLiteral("\r\n").repeated(length / 2)};
    for (const QString& note : notes)
        test::AddEntry(database.Passwords(), note)->SetComment(note);
    TSavedDatabase saved;
    Save(database, saved);
    const std::unique_ptr<TPassFile> opened = LoadPassFileFromStream(saved.File, GetBuiltInKey());
    ASSERT_EQ(opened->PasswordsCount(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(opened->Passwords()[k]->GetComment() == notes[k]) << k;
        // A title's blanks are trimmed; the rest of it is kept as it stands.
        EXPECT_TRUE(opened->Passwords()[k]->ID == notes[k].trimmed()) << k;
    }
}

// Zeros that a reader hands out without holding them.
class TZeros : public QIODevice
{
public:
    explicit TZeros(qint64 size) : m_size(size) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, m_size - m_read);
        std::memset(data, 0, static_cast<std::size_t>(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 m_size;
    qint64 m_read = 0;
};

// Attachments as the writer compresses them. The zeros' Base64 repeats itself, the most compressible
// text a genuine database holds: 1.5 GiB of them come to 9 MiB of text, more than a span.
struct TAttachmentCase
{
    const char* Name;
    std::function<std::unique_ptr<QIODevice>()> Content;
};

class AttachmentsInADataBlock : public ::testing::TestWithParam<TAttachmentCase>
{};

TEST_P(AttachmentsInADataBlock, Open)
{
    TPassFile database;
    AddBenchEntries(database, 100);
    TAttachment* attachment = test::AddEntry(database.Passwords(), "files")->Attachments().Add();
    attachment->FileName = QStringLiteral("content.bin");
    attachment->LoadFromStream(*GetParam().Content());
    TSavedDatabase saved;
    Save(database, saved);
    EXPECT_GT(saved.Inflated, kDataBlockSpan);
    const std::unique_ptr<TPassFile> opened = LoadPassFileFromStream(saved.File, GetBuiltInKey());
    EXPECT_EQ(opened->PasswordsCount(), database.PasswordsCount());
}

std::unique_ptr<QIODevice> Bytes(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

INSTANTIATE_TEST_SUITE_P(Contents, AttachmentsInADataBlock,
                         ::testing::Values(TAttachmentCase{"Zeros",
                                                           [] { return std::make_unique<TZeros>(qint64{1536} << 20); }},
                                           TAttachmentCase{"Random",
                                                           [] {
                                                               QByteArray bytes(12 << 20, Qt::Uninitialized);
                                                               std::mt19937 random(7);
                                                               for (char& c : bytes)
                                                                   c = static_cast<char>(random());
                                                               return Bytes(bytes);
                                                           }},
                                           TAttachmentCase{"LogLines",
                                                           [] {
                                                               QByteArray log;
                                                               for (int k = 0; log.size() < (64 << 20); ++k)
                                                                   log +=
                                                                       "2026-12-17 18:" + QByteArray::number(k % 60) +
                                                                       " sync ok entry " + QByteArray::number(k) + "\n";
                                                               return Bytes(log);
                                                           }}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv::bench
