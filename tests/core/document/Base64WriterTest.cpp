/*
 * Feeds bytes to TBase64Writer in pieces of chosen sizes and compares the text in the buffer, once
 * Finish has run, with Qt's own Base64 of the same bytes joined.
 */
#include "core/document/Base64Writer.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

#include <vector>

namespace sv {
namespace {

struct TPiecesCase
{
    const char* Name;
    std::vector<int> Sizes;
};

class Base64Pieces : public ::testing::TestWithParam<TPiecesCase>
{};

// However the bytes come, the text is the one of them all at once, padded at the very end only.
TEST_P(Base64Pieces, WriteTheTextOfAllTheBytes)
{
    QByteArray bytes;
    QByteArray text;
    QBuffer target(&text);
    target.open(QIODevice::WriteOnly);
    TBase64Writer writer(target);
    int serial = 0;
    for (const int size : GetParam().Sizes) {
        QByteArray piece;
        // The serial number runs on across the pieces, giving 7, 38, 69 and so on, so a byte lost
        // or doubled at a border changes the text.
        for (int i = 0; i < size; ++i)
            piece += static_cast<char>(serial++ * 31 + 7);
        bytes += piece;
        ASSERT_EQ(writer.write(piece), piece.size());
    }
    writer.Finish();
    EXPECT_EQ(text, bytes.toBase64());
}

// Base64 turns three bytes into four characters: 2, 2, 2 and 1 make seven bytes, so groups
// straddle the writes and the text ends in two padding signs.
INSTANTIATE_TEST_SUITE_P(Sizes, Base64Pieces,
                         ::testing::Values(TPiecesCase{"Nothing", {}}, TPiecesCase{"OneByte", {1}},
                                           TPiecesCase{"Bytewise", {1, 1, 1, 1, 1}},
                                           TPiecesCase{"GroupsSplit", {2, 2, 2, 1}},
                                           TPiecesCase{"LargerThanAPiece", {12, 3 * 16384 + 2, 5, 100000}},
                                           TPiecesCase{"EmptyWrites", {0, 4, 0, 0, 2}}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
