/*
 * Checks how a list file becomes lines and back: decoding of raw bytes, normalising of entries,
 * and writing and reading on disk. The encoding follows the byte order mark, or without one the
 * validity of the bytes as UTF-8. Normalising is a separate step, which reading and writing leave
 * to the caller. Failures reach the caller as exceptions of different types.
 */
#include "entries/core/ListFile.h"

#include "core/common/Exceptions.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

struct TDecodeCase
{
    const char* Name;
    QByteArray Bytes;
    QStringList Lines;
};

class ListFileDecoding : public ::testing::TestWithParam<TDecodeCase>
{};

TEST_P(ListFileDecoding, GivesOneEntryPerLine)
{
    EXPECT_EQ(ListFileLines(GetParam().Bytes), GetParam().Lines);
}

// The UTF-16 arrays give their length, 10 and 8 bytes, because the constructor would otherwise
// stop at the first zero byte. The literal after the UTF-8 mark is split, as "a" would be read as
// part of the hex escape. A final line end adds no empty entry, while two in a row give one.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ListFileDecoding,
    ::testing::Values(
        TDecodeCase{"Utf8WithoutMark", QByteArray("B\xc3\xa4nk\r\nwork"), {QStringLiteral(u"Bänk"), "work"}},
        TDecodeCase{"Utf8WithMark",
                    QByteArray("\xef\xbb\xbf"
                               "a\nb\n"),
                    {"a", "b"}},
        TDecodeCase{"Utf16LittleEndian",
                    QByteArray("\xff\xfe"
                               "a\0\r\0\n\0b\0",
                               10),
                    {"a", "b"}},
        TDecodeCase{"Utf16BigEndian", QByteArray("\xfe\xff\0a\0\n\0b", 8), {"a", "b"}},
        // Invalid UTF-8 without a mark is a file of the Windows era.
        TDecodeCase{
            "Windows1252", QByteArray("Caf\xe9\r\n\x80uro"), {QStringLiteral(u"Café"), QStringLiteral(u"€uro")}},
        TDecodeCase{"OldMacLineEnds", QByteArray("a\rb\r\rc"), {"a", "b", "", "c"}},
        TDecodeCase{"Empty", QByteArray(), {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ListFile, MarkedTextThatIsNotValidRaisesTheConversionError)
{
    EXPECT_THROW(ListFileLines(QByteArray("\xef\xbb\xbf"
                                          "a\xff")),
                 EConvertError);
}

// Opening with " b", "a", "B" and "" shows "a" and "b": trimming first, the later case twin dropped.
TEST(ListFile, NormalisingTrimsDropsEmptyAndLaterCaseTwinsAndSorts)
{
    EXPECT_EQ(NormaliseList({" b", "a", "B", ""}), QStringList({"a", "b"}));
    // Control characters are trimmed like blanks, and sorting ignores case: by character code
    // "Beta" would come before "alpha".
    EXPECT_EQ(NormaliseList({"\tZeta\x01", "alpha ", "Beta", "ALPHA"}), QStringList({"alpha", "Beta", "Zeta"}));
}

TEST(ListFile, SavedFileIsUtf8WithoutMarkInCrLfLinesAndReadsBack)
{
    test::TempDir dir;
    const QString path = dir.File(QStringLiteral("list.txt"));
    // The blank in "work " and the empty last line must survive: each line gets its own CR LF, so
    // the file ends in two.
    const QStringList lines{QStringLiteral(u"Bänk"), "work ", ""};
    WriteListFile(path, lines);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("B\xc3\xa4nk\r\nwork \r\n\r\n"));
    EXPECT_EQ(ReadListFile(path), lines);
    // Nothing but the target is left in the folder.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList({"list.txt"}));
}

TEST(ListFile, FileOverSixteenMebibytesIsRefusedAndOneAtTheLimitIsRead)
{
    test::TempDir dir;
    const QString atLimit = dir.File(QStringLiteral("limit.txt"));
    const QString over = dir.File(QStringLiteral("over.txt"));
    // Resizing fills the file with zero bytes. They hold no line break, so the file at the limit
    // reads as one line.
    for (const auto& [path, size] : {std::pair{atLimit, kMaxListFileSize}, std::pair{over, kMaxListFileSize + 1}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }
    EXPECT_THROW(ReadListFile(over), ESVException);
    EXPECT_EQ(ReadListFile(atLimit).size(), 1);
}

TEST(ListFile, MissingFileRaisesTheOpenError)
{
    test::TempDir dir;
    EXPECT_THROW(ReadListFile(dir.File(QStringLiteral("none.txt"))), EFOpenError);
}

} // namespace
} // namespace sv
