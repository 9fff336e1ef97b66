// The bound on a data block's inflated size must leave every genuine database readable: measured on the
// realistic entries of the data set, on long notes and on entries that keep unchanged versions.
#include "bench/support/BenchEntries.h"

#include "core/common/MemoryStream.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/Compression.h"
#include "core/files/CurFile.h"
#include "core/files/PassFileIO.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <functional>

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
}

// Notes of 20 000 characters from the data set's words, with sentence and line breaks.
TEST(DataBlockBound, ADatabaseOfLongNotesOpens)
{
    TPassFile database;
    const QStringList words =
        QStringLiteral("account opened recovery codes stored offline billing contact renew yearly "
                       "shared with family second factor enabled old address changed support "
                       "ticket number reference plan premium basic trial cancelled security")
            .split(u' ');
    TReferenceRandom random(7);
    for (int k = 0; k < 1000; ++k) {
        TInfo2Item* entry = database.Passwords().AddNewItem(icPassword);
        entry->ID = QStringLiteral("Entry %1").arg(k);
        QString note;
        while (note.size() < 20000)
            note += words[static_cast<qsizetype>(random.Below(std::size_t(words.size())))] +
                    (random.Below(12) == 0 ? QStringLiteral(".\r\n") : QStringLiteral(" "));
        entry->SetComment(note);
    }
    TSavedDatabase saved;
    Save(database, saved);
    EXPECT_LT(Ratio(saved) * 16, kMaxDataBlockRatio) << Ratio(saved);
    EXPECT_GT(saved.Inflated, kDataBlockAllowance);
    EXPECT_EQ(OpenedEntries(saved), 1000);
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
}

} // namespace
} // namespace sv::bench
