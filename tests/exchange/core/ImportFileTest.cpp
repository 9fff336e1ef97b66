/*
 * Checks the two steps that come before any import format is parsed: reading a file within a size
 * bound and decoding its bytes to text. DecodeImportText follows one of three TImportDecoding
 * rules, which differ in how they treat a byte order mark and bytes that are not valid UTF-8. Two
 * tables hold the inputs it accepts and those it refuses. ReadImportFile is tested on real files
 * in a temporary folder, including one above the bound and one that does not exist.
 */
#include "exchange/core/text/ImportFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace sv {
namespace {

struct TDecodingCase
{
    const char* Name;
    QByteArray Bytes;
    TImportDecoding Rule;
    QString Expected;
};

class DecodingTest : public ::testing::TestWithParam<TDecodingCase>
{};

TEST_P(DecodingTest, DecodesByItsRule)
{
    EXPECT_EQ(DecodeImportText(GetParam().Bytes, GetParam().Rule), GetParam().Expected);
}

// The two bytes C3 A9 are U+00E9 and D0 96 are U+0416, so both characters need correct multi-byte
// decoding.
const QString kAccented = QString::fromUtf8("Caf\xC3\xA9 \xD0\x96");

// Literals with a NUL inside need an explicit length, as QByteArray would otherwise stop at the
// first NUL. Some are split after the mark because a hex escape takes in every hex digit that
// follows, and the C, a and f of Caf are such digits. Both UTF-16 cases hold U+0061 and U+0416 in
// four bytes after a mark of two. Utf8OrAnsi reads E9 and 80 as the Windows-1252 characters U+00E9
// and U+20AC once UTF-8 fails, and it keeps a UTF-8 mark as U+FEFF in the text.
INSTANTIATE_TEST_SUITE_P(
    Rules, DecodingTest,
    ::testing::Values(TDecodingCase{"Utf8WithoutMark", QByteArray("Caf\xC3\xA9 \xD0\x96"), TImportDecoding::ByteOrder,
                                    kAccented},
                      TDecodingCase{"Utf8Mark",
                                    QByteArray("\xEF\xBB\xBF"
                                               "Caf\xC3\xA9 \xD0\x96"),
                                    TImportDecoding::ByteOrder, kAccented},
                      TDecodingCase{"Utf16LEMark",
                                    QByteArray("\xFF\xFE"
                                               "a\0\x16\x04",
                                               6),
                                    TImportDecoding::ByteOrder, QString::fromUtf8("a\xD0\x96")},
                      TDecodingCase{"Utf16BEMark", QByteArray("\xFE\xFF\0a\x04\x16", 6), TImportDecoding::ByteOrder,
                                    QString::fromUtf8("a\xD0\x96")},
                      TDecodingCase{"EmptyFile", QByteArray(), TImportDecoding::ByteOrder, QString()},
                      TDecodingCase{"SkipRuleReadsUtf16MarkAsUtf8",
                                    QByteArray("\xFF\xFE"
                                               "ab",
                                               4),
                                    TImportDecoding::SkipByteOrderMark, QStringLiteral("ab")},
                      TDecodingCase{"SkipRuleDropsUtf8Mark",
                                    QByteArray("\xEF\xBB\xBF"
                                               "ab"),
                                    TImportDecoding::SkipByteOrderMark, QStringLiteral("ab")},
                      TDecodingCase{"Utf8OrAnsiKeepsValidUtf8", QByteArray("Caf\xC3\xA9 \xD0\x96"),
                                    TImportDecoding::Utf8OrAnsi, kAccented},
                      TDecodingCase{"Utf8OrAnsiFallsBackToAnsi", QByteArray("Caf\xE9 \x80"),
                                    TImportDecoding::Utf8OrAnsi, QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC")},
                      TDecodingCase{"Utf8OrAnsiKeepsTheMark",
                                    QByteArray("\xEF\xBB\xBF"
                                               "a"),
                                    TImportDecoding::Utf8OrAnsi, QString(QChar(0xFEFF)) + QLatin1Char('a')}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TBadEncodingCase
{
    const char* Name;
    QByteArray Bytes;
    TImportDecoding Rule;
};

class BadEncodingTest : public ::testing::TestWithParam<TBadEncodingCase>
{};

TEST_P(BadEncodingTest, IsRefusedWithTheEncodingError)
{
    // An exception of another type passes this handler and gtest reports it as a failure, so both
    // the type and the message are checked.
    try {
        DecodeImportText(GetParam().Bytes, GetParam().Rule);
        FAIL() << "decoded";
    } catch (const EInvalidCharacterEncoding& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Invalid character encoding."));
    }
}

// The lone E9 is refused here under ByteOrder, while Utf8OrAnsi accepts the same byte in the table
// above. OddUtf16 has three bytes after its mark, one whole unit and half of the next. The last
// case drops the UTF-16 mark and then fails on C3, a lead byte with nothing after it.
INSTANTIATE_TEST_SUITE_P(
    Rules, BadEncodingTest,
    ::testing::Values(
        TBadEncodingCase{"LoneLatin1Byte", QByteArray("Caf\xE9"), TImportDecoding::ByteOrder},
        TBadEncodingCase{"TruncatedSequence", QByteArray("\xD0"), TImportDecoding::ByteOrder},
        TBadEncodingCase{"InvalidAfterUtf8Mark", QByteArray("\xEF\xBB\xBF\xFF"), TImportDecoding::ByteOrder},
        TBadEncodingCase{"OddUtf16",
                         QByteArray("\xFF\xFE"
                                    "a\0b",
                                    5),
                         TImportDecoding::ByteOrder},
        TBadEncodingCase{"SkipRuleStillUtf8", QByteArray("\xFE\xFF\xC3"), TImportDecoding::SkipByteOrderMark}),
    [](const auto& info) { return std::string(info.param.Name); });

class ImportFileReadTest : public ::testing::Test
{
protected:
    QString Path(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    // The folder and its files are removed when the fixture is destroyed.
    QTemporaryDir m_folder;
};

TEST_F(ImportFileReadTest, ReadsTheWholeFile)
{
    QFile file(Path("small.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Five bytes repeated 300000 times make 1.5 million, enough to show up a reader that stops
    // after one buffer.
    const QByteArray bytes = QByteArray("a;b\r\n").repeated(300000);
    file.write(bytes);
    // QFile buffers what is written, so it has to be closed before the file is read back by its
    // path.
    file.close();
    EXPECT_EQ(ReadImportFile(Path("small.csv")), bytes);
}

TEST_F(ImportFileReadTest, RefusesAFileAboveTheBoundBeforeReading)
{
    // Sparse: 300 MiB claimed, nothing written, so a reader that starts reading would take its time and memory.
    QFile file(Path("huge.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(300) * 1024 * 1024));
    file.close();
    try {
        ReadImportFile(Path("huge.csv"));
        FAIL() << "read";
    } catch (const EInvalidFileFormat& error) {
        // A file above the bound raises the same exception type as malformed content, so the user
        // reads the general format message and nothing about size.
        EXPECT_EQ(ImportErrorText(error.Message()), QStringLiteral("Import Error: Invalid file format."));
    }
}

TEST_F(ImportFileReadTest, TakesAFileOfExactlyTheBound)
{
    QFile file(Path("edge.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345678");
    file.close();
    // The bound is inclusive: eight bytes pass with 8 and fail with 7. Passing a small bound tests
    // the edge without a huge file.
    EXPECT_EQ(ReadImportFile(Path("edge.csv"), TImportBounds{.MaxFileBytes = 8}).size(), 8);
    EXPECT_THROW(ReadImportFile(Path("edge.csv"), TImportBounds{.MaxFileBytes = 7}), EInvalidFileFormat);
}

TEST_F(ImportFileReadTest, AMissingFileRaisesTheOpenError)
{
    // This type differs from the one for a file above the bound, so callers can tell the two
    // apart.
    EXPECT_THROW(ReadImportFile(Path("missing.csv")), EFOpenError);
}

} // namespace
} // namespace sv
