/*
 * Checks the two text ciphers and the value functions that choose between them. ProtectString and
 * UnprotectString use a built-in key and answer damaged text with an empty string, while
 * KeyCipherText takes a key from the caller and raises ECipherException. ProtectValue uses an
 * entry key when it gets one, and UnprotectValue falls back to the built-in key. For the direct
 * reading path, a slower reader built from the stream cipher serves as the reference, and the
 * in-place form must agree with it as well.
 */
#include "core/crypto/StringCipher.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/common/Utf8.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace sv {
namespace {

using namespace Qt::StringLiterals;

TEST(StringCipher, EmptyTextStaysEmpty)
{
    EXPECT_EQ(ProtectString(QString()), QString());
    EXPECT_EQ(UnprotectString(QString()), QString());
}

TEST(StringCipher, ProtectedFormIsFrozen)
{
    // Stored files hold this form: the key and layout must never change.
    EXPECT_EQ(ProtectString(QStringLiteral("abc")), QStringLiteral("hvbG5FYUsLVm9T1SIG994Q=="));
}

// Equal texts give equal sealed forms, so nothing random may enter the cipher.
TEST(StringCipher, IsDeterministic)
{
    EXPECT_EQ(ProtectString(QStringLiteral("same text")), ProtectString(QStringLiteral("same text")));
}

struct LengthCase
{
    int Utf8Bytes;
    int Base64Length;
};

class ProtectedLengths : public ::testing::TestWithParam<LengthCase>
{};

// The sealed size is the next multiple of 16 above the text's size, never equal to it. 15 bytes
// give 16, or 24 base64 characters; 16 bytes give 32, or 44 characters; 32 bytes give 48, or 64
// characters.
TEST_P(ProtectedLengths, AddAWholeFinalBlock)
{
    const QString text(GetParam().Utf8Bytes, QLatin1Char('x'));
    EXPECT_EQ(ProtectString(text).size(), GetParam().Base64Length);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ProtectedLengths,
                         ::testing::Values(LengthCase{1, 24}, LengthCase{15, 24}, LengthCase{16, 44},
                                           LengthCase{31, 44}, LengthCase{32, 64}));

class ProtectedRoundTrip : public ::testing::TestWithParam<const char16_t*>
{};

TEST_P(ProtectedRoundTrip, GivesTheTextBack)
{
    const QString text = QStringView(GetParam()).toString();
    const QString sealed = ProtectString(text);
    EXPECT_NE(sealed, text);
    EXPECT_EQ(UnprotectString(sealed), text);
}

// The byte-order mark must come back as part of the text and not be dropped as a marker. The last
// text is exactly one block long, so its final block holds no text.
INSTANTIATE_TEST_SUITE_P(Texts, ProtectedRoundTrip,
                         ::testing::Values(u"p", u"correct horse battery staple", u"Grüße, Ørsted", u"пароль 密码",
                                           u"emoji \U0001F511 key", u"\uFEFFleading byte-order mark",
                                           u"sixteen bytes!!!"));

class DamagedProtectedText : public ::testing::TestWithParam<const char*>
{};

TEST_P(DamagedProtectedText, GivesAnEmptyTextAndNoError)
{
    EXPECT_EQ(UnprotectString(QString::fromUtf8(GetParam())), QString());
}

// AAAA is valid base64 but only 3 bytes, less than a block. The two forms of a real sealed text
// have a wrong character in the padding and further data after it.
INSTANTIATE_TEST_SUITE_P(Texts, DamagedProtectedText,
                         ::testing::Values("plain", "not base64 at all!", "AAAA", "hvbG5FYUsLVm9T1SIG994Q=!",
                                           "hvbG5FYUsLVm9T1SIG994Q==AAAA", "пароль"));

// The stored form as it was read before the direct path: Qt's strict base64, the stream cipher and
// the strict UTF-8 reading. Every text must give what it gave.
QString ReadAsTheStreamDid(const QString& text)
{
    if (text.isEmpty())
        return {};
    // The strict option refuses the whole text at the first bad character; the default would skip
    // it and decode the rest.
    const auto base64 = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!base64)
        return {};
    TMemoryStream sealed(test::Span(base64.decoded)), plain;
    try {
        StringCipherStream(sealed, plain, false);
    } catch (const ECipherException&) {
        return {};
    }
    // Deciphered bytes that are not UTF-8 count as damage too and give an empty text.
    return FromUtf8Strict(plain.Bytes()).value_or(QString());
}

// UnprotectStringInto's text, written into room of just the size it asks for.
QString ReadInPlace(const QString& sealed)
{
    // UnprotectedRoom gives an upper limit, not the final length; the returned count says how many
    // units are text.
    std::vector<char16_t> room(UnprotectedRoom(sealed));
    const std::size_t units = UnprotectStringInto(sealed, room.data());
    EXPECT_LE(units, room.size());
    return QString::fromUtf16(room.data(), qsizetype(units));
}

TEST(UnprotectString, ReadsEveryDamagedFormAsTheStreamDid)
{
    const QList<QString> sealedTexts{ProtectString(u"abc"_s), ProtectString(u"sixteen bytes!!!"_s),
                                     ProtectString(u"Grüße, Ørsted — пароль"_s)};
    // Besides base64 characters and plain intruders, the set has U+044F, whose low byte is 0x4F,
    // the letter O. A reader that narrows characters to 8 bits would take it for valid base64.
    // Zero and 0x80 test the ends of the ASCII range.
    const QString replacements = u"A/+=! é\u044F"_s + QChar(0) + QChar(0x80);
    int checked = 0;
    for (const QString& sealed : sealedTexts) {
        QList<QString> variants;
        // The loop includes the end position, where the first variant is the undamaged text and
        // the insertions append. A sealed text of 24 characters gives 25 * 3 variants from cuts
        // and insertions and 24 * 11 from removals and replacements, 339 in all.
        for (qsizetype at = 0; at <= sealed.size(); ++at) {
            variants.append(sealed.left(at));
            variants.append(sealed.left(at) + u'=' + sealed.mid(at));
            variants.append(sealed.left(at) + u"=="_s + sealed.mid(at));
            if (at < sealed.size()) {
                variants.append(sealed.left(at) + sealed.mid(at + 1));
                for (QChar c : replacements)
                    variants.append(sealed.left(at) + c + sealed.mid(at + 1));
            }
        }
        for (const QString& variant : variants) {
            EXPECT_EQ(UnprotectString(variant), ReadAsTheStreamDid(variant)) << variant.toStdString();
            EXPECT_EQ(ReadInPlace(variant), ReadAsTheStreamDid(variant)) << variant.toStdString();
            ++checked;
        }
    }
    // Without this count the test would also pass if the loops produced no variants.
    EXPECT_GT(checked, 0);
}

// Raw blocks under the string cipher's key, as base64: the stream form enciphers whole blocks
// and adds its own final block, which is left off.
QString SealedBlocks(const QByteArray& blocks)
{
    TMemoryStream plain(test::Span(blocks)), sealed;
    StringCipherStream(plain, sealed, true);
    return QString::fromLatin1(test::StreamByteArray(sealed).left(blocks.size()).toBase64());
}

// Count is the last byte of the deciphered data; Kept is how many bytes of the last block should
// then reach the text.
struct FinalBlockCase
{
    std::uint8_t Count;
    qsizetype Kept;
};

class FinalBlockCount : public ::testing::TestWithParam<FinalBlockCase>
{};

TEST_P(FinalBlockCount, KeepsThatManyBytesOfTheLastBlockAndNeverMore)
{
    // The first block is kept whole. With a count of 5 the text is 16 + 5 = 21 characters; a count
    // of 17 or 127 is held to 16, and the count byte itself is then part of the text.
    QByteArray blocks(32, 'k');
    blocks[31] = static_cast<char>(GetParam().Count);
    const QString text = UnprotectString(SealedBlocks(blocks));
    EXPECT_EQ(text, QString::fromLatin1(blocks.left(16 + GetParam().Kept)));
}

// The counts stay below 128 so that a count byte kept as text is still valid UTF-8 on its own.
INSTANTIATE_TEST_SUITE_P(Counts, FinalBlockCount,
                         ::testing::Values(FinalBlockCase{0, 0}, FinalBlockCase{5, 5}, FinalBlockCase{15, 15},
                                           FinalBlockCase{16, 16}, FinalBlockCase{17, 16}, FinalBlockCase{127, 16}));

TEST(UnprotectString, RefusesDecipheredBytesThatAreNoUtf8)
{
    QByteArray blocks(16, 'x');
    blocks[0] = static_cast<char>(0xC3); // a lead byte followed by ASCII
    // A count of 15 keeps everything before the count byte, so the bad sequence is certain to be
    // in the text that gets checked.
    blocks[15] = 15;
    EXPECT_EQ(UnprotectString(SealedBlocks(blocks)), QString());
    // ED A0 80 would encode U+D800, a surrogate half, which strict UTF-8 does not allow. With 12
    // letters and the count byte it fills one block.
    QByteArray surrogate("\xED\xA0\x80", 3);
    surrogate.append(QByteArray(12, 'x')).append(char(15));
    EXPECT_EQ(UnprotectString(SealedBlocks(surrogate)), QString());
    EXPECT_EQ(ReadInPlace(SealedBlocks(blocks)), QString());
    EXPECT_EQ(ReadInPlace(SealedBlocks(surrogate)), QString());
}

// The third text is far beyond the stack size: 2500 letters of two bytes and one of four make 5004
// bytes. Its last character is a surrogate pair in UTF-16, so the in-place form must count two
// units for it.
TEST(UnprotectString, ReadsTextsOnBothSidesOfItsStackBuffer)
{
    // 495 bytes seal to 496, the largest that fits on the stack; 496 bytes seal to 512.
    for (const QString& text : {QString(495, u'x'), QString(496, u'x'), QString(2500, u'\u00DF') + u"\U0001F511"_s}) {
        EXPECT_EQ(UnprotectString(ProtectString(text)), text) << text.size();
        EXPECT_EQ(ReadInPlace(ProtectString(text)), text) << text.size();
    }
}

class BadKeyCipherText : public ::testing::TestWithParam<const char*>
{};

TEST_P(BadKeyCipherText, Raises)
{
    const auto key = test::PatternBytes(16);
    const QString sealed = KeyCipherText(u"a value"_s, key, true);
    // The undamaged text is read first, so that the exception below can only come from the damage.
    ASSERT_EQ(KeyCipherText(sealed, key, false), u"a value"_s);
    const QString damaged = QString::fromUtf8(GetParam()).replace(u"SEALED"_s, sealed);
    EXPECT_THROW(KeyCipherText(damaged, key, false), ECipherException) << damaged.toStdString();
}

// SEALED stands for the real sealed text, which ends in two padding characters. The rows add
// padding, data, a foreign character or a non-ASCII letter to it, put padding in front, or replace
// it with a single character.
INSTANTIATE_TEST_SUITE_P(Texts, BadKeyCipherText,
                         ::testing::Values("SEALED=", "SEALEDAAAA", "A", "SEALED!", "=SEALED",
                                           "SEALED===", "SEALED\xC3\xA9"));

// Eight threads make 300 round trips each through whatever state the cipher shares. Each text
// names its thread and turn, so data mixed up between calls cannot compare equal.
TEST(StringCipher, ServesSeveralThreadsAtOnce)
{
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int k = 0; k < 300; ++k) {
                const QString text = QStringLiteral("thread %1 text %2").arg(t).arg(k);
                if (UnprotectString(ProtectString(text)) != text)
                    ++failures;
            }
        });
    }
    // The threads hold a reference to the counter, so all must have ended before it is read and
    // goes out of scope.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}

TEST(KeyCipherText, RoundTripsWithBothKeyLengths)
{
    const auto key16 = test::PatternBytes(16), key32 = test::PatternBytes(32);
    const QString text = QStringLiteral("Ünïcödé value");
    EXPECT_EQ(KeyCipherText(KeyCipherText(text, key16, true), key16, false), text);
    EXPECT_EQ(KeyCipherText(KeyCipherText(text, key32, true), key32, false), text);
    EXPECT_NE(KeyCipherText(text, key16, true), ProtectString(text));
}

// AAAA decodes but is no whole block, and #! is not base64; both must raise, where UnprotectString
// would return an empty text.
TEST(KeyCipherText, DamagedTextRaises)
{
    const auto key = test::PatternBytes(16);
    EXPECT_THROW(KeyCipherText(QStringLiteral("AAAA"), key, false), ECipherException);
    EXPECT_THROW(KeyCipherText(QStringLiteral("#!"), key, false), ECipherException);
}

// Base64 and length are in order here, so the error can only arise from the deciphered bytes. The
// keys are fixed, which makes the outcome repeatable.
TEST(KeyCipherText, WrongKeyIsNoticed)
{
    const auto right = test::PatternBytes(16, 1), wrong = test::PatternBytes(16, 2);
    const QString sealed = KeyCipherText(QStringLiteral("a secret worth keeping"), right, true);
    EXPECT_THROW(KeyCipherText(sealed, wrong, false), ECipherException);
}

// With a key, the value has the KeyCipherText form; without one, it has the ProtectString form.
TEST(ProtectValue, UsesTheEntryKeyWhenGiven)
{
    const TKey128 key(test::PatternBytes(16, 4));
    const QString text = QStringLiteral("value");
    const QString sealed = ProtectValue(text, &key);
    EXPECT_EQ(sealed, KeyCipherText(text, key, true));
    EXPECT_EQ(UnprotectValue(sealed, &key), text);
    EXPECT_EQ(ProtectValue(text), ProtectString(text));
}

// A value sealed under the built-in key must still open when an entry key is passed. Text that
// neither cipher can read ends as an empty string, not as an exception.
TEST(UnprotectValue, FallsBackToTheStringCipherWhenTheKeyFails)
{
    const TKey128 key(test::PatternBytes(16, 4));
    const QString text = QStringLiteral("kept under the built-in key");
    EXPECT_EQ(UnprotectValue(ProtectString(text), &key), text);
    EXPECT_EQ(UnprotectValue(QString(), &key), QString());
    EXPECT_EQ(UnprotectValue(QStringLiteral("garbage"), &key), QString());
}

} // namespace
} // namespace sv
