/*
 * Runs the one-time password code against the published HOTP and TOTP vectors, then against its
 * own rules for arguments, tokens and secrets. A counter or a time step goes in with a Base32
 * secret and comes out as a number from CalculateOTP or as padded text from GetOTP. TimeStepAt
 * turns Unix time into that counter, and ValidateTOTPAtTime tries the steps around it. Most cases
 * pass the time explicitly, so their results do not depend on the clock.
 */
#include "core/otp/OTPAuthenticator.h"

#include "core/common/Exceptions.h"
#include "core/otp/Base32.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using Otp = TsvOTPAuthenticator;

// The ASCII keys of the RFCs as Base32 text: "12345678901234567890" repeated to 20, 32 and 64 bytes.
const QString kSha1Secret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
// 52 characters carry 260 bits: the 32 key bytes take 256 and the last 4 bits are dropped in
// decoding. The 64-byte key below likewise needs 103 characters and leaves 3 bits over.
const QString kSha256Secret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA");
const QString kSha512Secret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBV"
                                             "GY3TQOJQGEZDGNBVGY3TQOJQGEZDGNA");

TEST(OTPSecrets, AreTheRfcKeys)
{
    EXPECT_EQ(Base32Decode(kSha1Secret).size(), 20u);
    EXPECT_EQ(Base32Decode(kSha256Secret).size(), 32u);
    EXPECT_EQ(Base32Decode(kSha512Secret).size(), 64u);
    const SecureBytes key = Base32Decode(kSha512Secret);
    EXPECT_EQ(std::string(key.begin(), key.end()), "1234567890123456789012345678901234567890123456789012345678901234");
}

struct HotpCase
{
    std::int64_t counter;
    std::uint32_t truncated; // the 31-bit value before the modulus
    const char* code;
};

class Rfc4226AppendixD : public ::testing::TestWithParam<HotpCase>
{};

TEST_P(Rfc4226AppendixD, SixDigitCodes)
{
    const HotpCase& c = GetParam();
    EXPECT_EQ(Otp::GetOTP(kSha1Secret, c.counter), QString::fromLatin1(c.code));
    // The numeric form is the truncated value modulo 10 to the power of the digits: 1284755224 %
    // 1000000 is 755224 for counter 0.
    EXPECT_EQ(Otp::CalculateOTP(kSha1Secret, c.counter), c.truncated % 1000000);
}

// A 31-bit value is at most 2147483647, which has ten digits, so a modulus of 10 to the 10th or
// more changes nothing. Such a modulus no longer fits 32 bits either, so computing it in that
// width would give wrong codes here.
TEST_P(Rfc4226AppendixD, TenDigitsGiveTheTruncatedValueItself)
{
    const HotpCase& c = GetParam();
    EXPECT_EQ(Otp::CalculateOTP(kSha1Secret, c.counter, 10, 30, TOTPAlgorithm::oaSHA1), c.truncated);
    EXPECT_EQ(Otp::CalculateOTP(kSha1Secret, c.counter, 12, 30, TOTPAlgorithm::oaSHA1), c.truncated);
}

INSTANTIATE_TEST_SUITE_P(Counters, Rfc4226AppendixD,
                         ::testing::Values(HotpCase{0, 1284755224, "755224"}, HotpCase{1, 1094287082, "287082"},
                                           HotpCase{2, 137359152, "359152"}, HotpCase{3, 1726969429, "969429"},
                                           HotpCase{4, 1640338314, "338314"}, HotpCase{5, 868254676, "254676"},
                                           HotpCase{6, 1918287922, "287922"}, HotpCase{7, 82162583, "162583"},
                                           HotpCase{8, 673399871, "399871"}, HotpCase{9, 645520489, "520489"}));

struct TotpCase
{
    TOTPAlgorithm algorithm;
    std::int64_t unixTime;
    const char* code;
};

class Rfc6238AppendixB : public ::testing::TestWithParam<TotpCase>
{
protected:
    // Pairs each algorithm with the key length its vectors were made with: 32 bytes for SHA-256,
    // 64 for SHA-512 and 20 otherwise. With another key the expected codes would not match.
    static const QString& Secret(TOTPAlgorithm algorithm)
    {
        switch (algorithm) {
        case TOTPAlgorithm::oaSHA256:
            return kSha256Secret;
        case TOTPAlgorithm::oaSHA512:
            return kSha512Secret;
        default:
            return kSha1Secret;
        }
    }
};

TEST_P(Rfc6238AppendixB, EightDigitCodesAtTheTimeStep)
{
    const TotpCase& c = GetParam();
    // Time 59 lies in step 1, which runs from 30 to 59. The last vectors use 20000000000, beyond
    // 32 bits, so the time has to stay 64-bit all the way.
    const std::int64_t step = Otp::TimeStepAt(c.unixTime, 30);
    EXPECT_EQ(step, c.unixTime / 30);
    EXPECT_EQ(Otp::GetOTP(Secret(c.algorithm), step, 8, 30, c.algorithm), QString::fromLatin1(c.code));
}

TEST_P(Rfc6238AppendixB, ValidateAcceptsTheCodeAtThatTime)
{
    const TotpCase& c = GetParam();
    // Delta 0 leaves no neighbouring steps to fall back on, so the code must belong to exactly the
    // step of the given time.
    EXPECT_TRUE(
        Otp::ValidateTOTPAtTime(Secret(c.algorithm), QString::fromLatin1(c.code), 0, 8, 30, c.algorithm, c.unixTime));
}

constexpr auto kSha1 = TOTPAlgorithm::oaSHA1;
constexpr auto kSha256 = TOTPAlgorithm::oaSHA256;
constexpr auto kSha512 = TOTPAlgorithm::oaSHA512;

INSTANTIATE_TEST_SUITE_P(
    Vectors, Rfc6238AppendixB,
    ::testing::Values(TotpCase{kSha1, 59, "94287082"}, TotpCase{kSha256, 59, "46119246"},
                      TotpCase{kSha512, 59, "90693936"}, TotpCase{kSha1, 1111111109, "07081804"},
                      TotpCase{kSha256, 1111111109, "68084774"}, TotpCase{kSha512, 1111111109, "25091201"},
                      TotpCase{kSha1, 1111111111, "14050471"}, TotpCase{kSha256, 1111111111, "67062674"},
                      TotpCase{kSha512, 1111111111, "99943326"}, TotpCase{kSha1, 1234567890, "89005924"},
                      TotpCase{kSha256, 1234567890, "91819424"}, TotpCase{kSha512, 1234567890, "93441116"},
                      TotpCase{kSha1, 2000000000, "69279037"}, TotpCase{kSha256, 2000000000, "90698825"},
                      TotpCase{kSha512, 2000000000, "38618901"}, TotpCase{kSha1, 20000000000, "65353130"},
                      TotpCase{kSha256, 20000000000, "77737706"}, TotpCase{kSha512, 20000000000, "47863826"}));

TEST(OTPCodes, SecretInLowerCaseWithBlanksAndPaddingGivesTheSameCodes)
{
    const QString typed = QStringLiteral("  gezd gnbv gy3t qojq\tgezd gnbv gy3t qojq====  ");
    // Blanks, the tab, the padding and the letter case must all vanish before the key is decoded.
    // Ten counters are compared, so a match by chance is ruled out in practice.
    for (std::int64_t counter = 0; counter < 10; ++counter)
        EXPECT_EQ(Otp::CalculateOTP(typed, counter), Otp::CalculateOTP(kSha1Secret, counter));
}

TEST(OTPCodes, TextIsPaddedWithZerosToTheDigitsNeverCut)
{
    // Counter 7 truncates to 82162583: eight digits of its own.
    EXPECT_EQ(Otp::GetOTP(kSha1Secret, 7, 10, 30, kSha1), QStringLiteral("0082162583"));
    EXPECT_EQ(Otp::GetOTP(kSha1Secret, 7, 12, 30, kSha1), QStringLiteral("000082162583"));
    // With six digits the modulus shortens the number first: 82162583 % 1000000 is 162583, and no
    // zeros are needed.
    EXPECT_EQ(Otp::GetOTP(kSha1Secret, 7, 6, 30, kSha1), QStringLiteral("162583"));
}

TEST(OTPCodes, NegativeCounterIsTheCurrentTimeStep)
{
    // Read the step on both sides, so a step boundary passing meanwhile cannot fail the test.
    const std::int64_t before = Otp::CurrentTimeStep(30);
    const std::uint32_t code = Otp::CalculateOTP(kSha1Secret, -1);
    const std::int64_t after = Otp::CurrentTimeStep(30);
    EXPECT_TRUE(code == Otp::CalculateOTP(kSha1Secret, before) || code == Otp::CalculateOTP(kSha1Secret, after));
}

struct ArgumentCase
{
    const char* secret;
    int digits;
    int period;
    const char* message;
};

class OTPArguments : public ::testing::TestWithParam<ArgumentCase>
{};

// Calls by hand with try and catch because the message is checked as well as the type. FAIL covers
// the path where nothing is thrown. GetOTP must refuse the same arguments with the same exception
// type.
TEST_P(OTPArguments, AreRefusedWithTheirMessage)
{
    const ArgumentCase& c = GetParam();
    const QString secret = QString::fromLatin1(c.secret);
    try {
        Otp::CalculateOTP(secret, 0, c.digits, c.period, kSha1);
        FAIL() << "no exception";
    } catch (const EArgumentException& e) {
        EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
    }
    EXPECT_THROW(Otp::GetOTP(secret, 0, c.digits, c.period, kSha1), EArgumentException);
}

// An unusable secret covers three situations: no text at all, text with no Base32 character in it
// such as "0189" or "== ==", and text too short for one byte such as "M". All end in an empty key
// and share one message.
INSTANTIATE_TEST_SUITE_P(Cases, OTPArguments,
                         ::testing::Values(ArgumentCase{"GEZDGNBV", 3, 30, "ADigits must be >= 4"},
                                           // The digits are checked before the period and the secret.
                                           ArgumentCase{"0189", 0, 0, "ADigits must be >= 4"},
                                           ArgumentCase{"GEZDGNBV", 6, 0, "APeriod must be > 0"},
                                           ArgumentCase{"GEZDGNBV", 6, -30, "APeriod must be > 0"},
                                           ArgumentCase{"0189", 6, 30, "Secret is empty or invalid Base32."},
                                           ArgumentCase{"", 6, 30, "Secret is empty or invalid Base32."},
                                           ArgumentCase{"== ==", 6, 30, "Secret is empty or invalid Base32."},
                                           ArgumentCase{"M", 6, 30, "Secret is empty or invalid Base32."}));

TEST(OTPCodes, FourDigitsAreEnough)
{
    // Four is the lowest digit count accepted, since 3 is refused: 1284755224 % 10000 is 5224.
    EXPECT_EQ(Otp::GetOTP(kSha1Secret, 0, 4, 30, kSha1), QStringLiteral("5224"));
}

TEST(OTPCodes, UnknownAlgorithmCodeIsAnInvalidOperation)
{
    try {
        // The cast makes a value outside the three algorithms used here. It passes the argument
        // checks and is refused with EInvalidOperation, not EArgumentException, so a caller that
        // handles just argument errors would not catch it.
        Otp::CalculateOTP(kSha1Secret, 0, 6, 30, static_cast<TOTPAlgorithm>(3));
        FAIL() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid HMAC output."));
    }
}

class TOTPValidation : public ::testing::Test
{
protected:
    static constexpr std::int64_t kNow = 1234567890;
    // Makes the code a device would show the given number of 30-second steps before or after kNow.
    // Step 41152263 begins exactly at kNow, because 1234567890 is divisible by 30.
    static QString CodeAtStepOffset(int offset)
    {
        return Otp::GetOTP(kSha1Secret, Otp::TimeStepAt(kNow, 30) + offset, 6, 30, kSha1);
    }
    static bool Validate(const QString& token, int delta)
    {
        return Otp::ValidateTOTPAtTime(kSha1Secret, token, delta, 6, 30, kSha1, kNow);
    }
};

// Delta counts whole steps on both sides: 1 means a window of three steps. The last line shows
// that delta 0 shrinks it to the current step, so the next step's code is refused.
TEST_F(TOTPValidation, DeltaOneAcceptsThePreviousCurrentAndNextStepOnly)
{
    EXPECT_TRUE(Validate(CodeAtStepOffset(-1), 1));
    EXPECT_TRUE(Validate(CodeAtStepOffset(0), 1));
    EXPECT_TRUE(Validate(CodeAtStepOffset(1), 1));
    EXPECT_FALSE(Validate(CodeAtStepOffset(-2), 1));
    EXPECT_FALSE(Validate(CodeAtStepOffset(2), 1));
    EXPECT_FALSE(Validate(CodeAtStepOffset(1), 0));
}

TEST_F(TOTPValidation, NegativeDeltaTriesNothing)
{
    // The current code itself is offered, so the refusal comes from the delta: a negative one
    // leaves an empty window and gives false, not an exception.
    EXPECT_FALSE(Validate(CodeAtStepOffset(0), -1));
}

TEST_F(TOTPValidation, TokenIsComparedAsANumber)
{
    // At 1111111109 the SHA-1 code has a leading zero: 07081804.
    EXPECT_TRUE(Otp::ValidateTOTPAtTime(kSha1Secret, u" 7081804 ", 0, 8, 30, kSha1, 1111111109));
    EXPECT_TRUE(Otp::ValidateTOTPAtTime(kSha1Secret, u"007081804", 0, 8, 30, kSha1, 1111111109));
    // Text that is not a plain number gives false and does not raise. That covers a stray letter,
    // an empty token, a minus sign before a code that would otherwise match, and a number too
    // large for 64 bits.
    EXPECT_FALSE(Validate(QStringLiteral("12a456"), 1));
    EXPECT_FALSE(Validate(QString(), 1));
    EXPECT_FALSE(Validate(QStringLiteral("-") + CodeAtStepOffset(0), 1));
    EXPECT_FALSE(Validate(QStringLiteral("99999999999999999999999"), 1));
}

TEST_F(TOTPValidation, PassesArgumentErrorsOn)
{
    // Bad digits or a bad secret must reach the caller as exceptions. If they came back as false,
    // a wrong setup would look like a mistyped code.
    EXPECT_THROW(Otp::ValidateTOTPAtTime(kSha1Secret, u"123456", 1, 3, 30, kSha1, kNow), EArgumentException);
    EXPECT_THROW(Otp::ValidateTOTPAtTime(u"0189", u"123456", 1, 6, 30, kSha1, kNow), EArgumentException);
}

TEST(OTPTimeSteps, RoundDown)
{
    EXPECT_EQ(Otp::TimeStepAt(59, 30), 1);
    EXPECT_EQ(Otp::TimeStepAt(60, 30), 2);
    // C++ division rounds toward zero and would give 0 for -1 / 30, so times before 1970 need an
    // explicit rounding down. Otherwise the seconds on both sides of zero would share one step.
    EXPECT_EQ(Otp::TimeStepAt(-1, 30), -1);
    EXPECT_THROW(Otp::TimeStepAt(60, 0), EArgumentException);
}

struct SecretLengthCase
{
    int bytesLength;
    qsizetype characters;
    std::size_t bytes;
};

class OTPSecretGeneration : public ::testing::TestWithParam<SecretLengthCase>
{};

// Zero or a negative length selects the default of 20 bytes, which is 32 characters. Lengths that
// do not fill the last character round up: 64 bytes are 512 bits and need 103 characters.
TEST_P(OTPSecretGeneration, GivesBase32OfTheRequestedLength)
{
    const QString secret = Otp::GenerateOTPSecret(GetParam().bytesLength);
    EXPECT_EQ(secret.size(), GetParam().characters);
    // Normalising changes nothing, so the secret is already upper case with no padding or blanks.
    EXPECT_EQ(NormalizeBase32(secret), secret);
    EXPECT_EQ(Base32Decode(secret).size(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Lengths, OTPSecretGeneration,
                         ::testing::Values(SecretLengthCase{0, 32, 20}, SecretLengthCase{-5, 32, 20},
                                           SecretLengthCase{10, 16, 10}, SecretLengthCase{1, 2, 1},
                                           SecretLengthCase{64, 103, 64}));

TEST(OTPSecretGeneration, SecretsDiffer)
{
    // Two draws of 160 bits coincide with negligible chance, so equal secrets would mean the bytes
    // are not random.
    EXPECT_NE(Otp::GenerateOTPSecret(20), Otp::GenerateOTPSecret(20));
}

} // namespace
} // namespace sv
