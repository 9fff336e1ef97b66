#include "core/common/Base64.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace sv {
namespace {

QByteArray Decoded8(const QByteArray& text)
{
    const std::span units(text.constData(), static_cast<std::size_t>(text.size()));
    QByteArray out(static_cast<qsizetype>(Base64DecodedSize(units)), '\0');
    const std::size_t written = DecodeBase64(units, reinterpret_cast<std::uint8_t*>(out.data()));
    EXPECT_EQ(written, static_cast<std::size_t>(out.size()));
    EXPECT_GE(Base64DecodedRoom(units), written);
    return out;
}

QByteArray Decoded16(const QString& text)
{
    const std::span units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    QByteArray out(static_cast<qsizetype>(Base64DecodedSize(units)), '\0');
    DecodeBase64(units, reinterpret_cast<std::uint8_t*>(out.data()));
    return out;
}

struct TBase64Case
{
    const char* Name;
    const char* Text;
};

class Base64Texts : public ::testing::TestWithParam<TBase64Case>
{};

// Stored documents were read with Qt's lenient decoder; every text must give the bytes it gave.
TEST_P(Base64Texts, DecodeAsStoredDocumentsWereAlwaysRead)
{
    const QByteArray text = QByteArray(GetParam().Text);
    EXPECT_EQ(Decoded8(text).toHex(), QByteArray::fromBase64(text).toHex());
    // The same text held as UTF-16, as in a value of the tree, read after a Latin-1 conversion.
    const QString wide = QString::fromUtf8(text);
    EXPECT_EQ(Decoded16(wide).toHex(), QByteArray::fromBase64(wide.toLatin1()).toHex());
}

INSTANTIATE_TEST_SUITE_P(Texts, Base64Texts,
                         ::testing::Values(TBase64Case{"Empty", ""}, TBase64Case{"Padded", "aGVsbG8gd29ybGQ="},
                                           TBase64Case{"TwoPads", "aGk="}, TBase64Case{"Unpadded", "aGVsbG8gd29ybGQ"},
                                           TBase64Case{"LineBreaksAndBlanks", "aGVs\r\nbG8g\td29y bGQ="},
                                           TBase64Case{"PaddingInTheMiddle", "aGk=aGk="},
                                           TBase64Case{"StrayCharacters", "a!G-V_s*b.G8"},
                                           TBase64Case{"BreaksInsideGroups", "aG\nVsbG\r8gd2\n9ybGQ"},
                                           TBase64Case{"SingleDigit", "a"}, TBase64Case{"PlusAndSlash", "+/+/++//"},
                                           TBase64Case{"OnlyPadding", "===="},
                                           TBase64Case{"NonAscii", "aGVs\xc3\xa9\xe2\x82\xac"
                                                                   "bG8="},
                                           TBase64Case{"BeyondLatin1", "aG\xe4\xb8\x80Vs\xf0\x9f\x98\x80"
                                                                       "bG8"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Base64, DecodesEveryByteValue)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    for (qsizetype cut = 0; cut <= 3; ++cut) {
        const QByteArray original = all.left(all.size() - cut);
        EXPECT_EQ(Decoded8(original.toBase64()), original) << cut;
        EXPECT_EQ(Decoded8(original.toBase64(QByteArray::OmitTrailingEquals)), original) << cut;
    }
}

// The outer document's text was written by Qt's encoder: the same characters, padding and all.
TEST(Base64, EncodesAsQtDoesAtEveryLength)
{
    QByteArray bytes;
    for (int length = 0; length <= 300; ++length) {
        std::string text(Base64EncodedSize(static_cast<std::size_t>(bytes.size())), '?');
        const std::size_t written = EncodeBase64(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())),
            text.data());
        ASSERT_EQ(written, text.size()) << length;
        ASSERT_EQ(text, bytes.toBase64().toStdString()) << length;
        bytes += static_cast<char>(length * 37 + 11);
    }
}

} // namespace
} // namespace sv
