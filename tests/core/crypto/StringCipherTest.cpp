#include "core/crypto/StringCipher.h"

#include "core/common/Exceptions.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace sv {
namespace {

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

INSTANTIATE_TEST_SUITE_P(Texts, DamagedProtectedText,
                         ::testing::Values("plain", "not base64 at all!", "AAAA", "hvbG5FYUsLVm9T1SIG994Q=!",
                                           "hvbG5FYUsLVm9T1SIG994Q==AAAA", "пароль"));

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

TEST(KeyCipherText, DamagedTextRaises)
{
    const auto key = test::PatternBytes(16);
    EXPECT_THROW(KeyCipherText(QStringLiteral("AAAA"), key, false), ECipherException);
    EXPECT_THROW(KeyCipherText(QStringLiteral("#!"), key, false), ECipherException);
}

TEST(KeyCipherText, WrongKeyIsNoticed)
{
    const auto right = test::PatternBytes(16, 1), wrong = test::PatternBytes(16, 2);
    const QString sealed = KeyCipherText(QStringLiteral("a secret worth keeping"), right, true);
    EXPECT_THROW(KeyCipherText(sealed, wrong, false), ECipherException);
}

TEST(ProtectValue, UsesTheEntryKeyWhenGiven)
{
    const TKey128 key(test::PatternBytes(16, 4));
    const QString text = QStringLiteral("value");
    const QString sealed = ProtectValue(text, &key);
    EXPECT_EQ(sealed, KeyCipherText(text, key, true));
    EXPECT_EQ(UnprotectValue(sealed, &key), text);
    EXPECT_EQ(ProtectValue(text), ProtectString(text));
}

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
