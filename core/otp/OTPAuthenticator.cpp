/*
 * Computes and checks one-time codes. The Base32 secret is decoded to a key, the counter is laid
 * out as eight bytes, an HMAC is taken over them, and 31 bits of the result are reduced to the
 * wanted number of digits. Time-based codes differ only in where the counter comes from: Unix
 * seconds divided by the period. Checking recomputes the code for neighbouring time steps and
 * compares numbers, while new secrets are random bytes written as Base32.
 */
#include "core/otp/OTPAuthenticator.h"

#include "core/common/Exceptions.h"
#include "core/common/SecureBytes.h"
#include "core/common/Text.h"
#include "core/crypto/OpenSslError.h"
#include "core/otp/Base32.h"

#include <QDateTime>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>

namespace sv {
namespace {

// Filled from the last byte backwards, because HOTP hashes the counter with its most significant
// byte first: 1 becomes seven zero bytes followed by 1.
std::array<std::uint8_t, 8> CounterToBytes(std::int64_t counter)
{
    std::array<std::uint8_t, 8> bytes{};
    auto value = static_cast<std::uint64_t>(counter);
    for (int k = 7; k >= 0; --k) {
        bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value & 0xFF);
        value >>= 8;
    }
    return bytes;
}

const EVP_MD* HashOf(TOTPAlgorithm algorithm)
{
    switch (algorithm) {
    case TOTPAlgorithm::oaSHA1:
        return EVP_sha1();
    case TOTPAlgorithm::oaSHA256:
        return EVP_sha256();
    case TOTPAlgorithm::oaSHA512:
        return EVP_sha512();
    }
    return nullptr;
}

// An algorithm code outside the enumeration (a stored byte can hold any value) gives no bytes.
SecureBytes OTPHmac(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message, TOTPAlgorithm algorithm)
{
    const EVP_MD* hash = HashOf(algorithm);
    if (!hash)
        return {};
    // Sized for the longest digest and then cut to the length HMAC reports. A failed call ends
    // with length 0, which CalculateOTP turns into an exception.
    SecureBytes mac(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (!HMAC(hash, key.data(), static_cast<int>(key.size()), message.data(), message.size(), mac.data(), &length))
        length = 0;
    mac.resize(length);
    return mac;
}

// RFC 4226, section 5.3: 31 bits from the offset named by the low 4 bits of the last byte.
std::uint32_t DynamicTruncation(const SecureBytes& mac)
{
    // The offset is at most 15 and four bytes are read from there, so the digest must have at
    // least 19 bytes; CalculateOTP checks for 20 before calling. A last byte of 0x5A gives offset
    // 10 and reads bytes 10 to 13.
    const std::size_t offset = mac[mac.size() - 1] & 0x0F;
    // The top bit is masked off so that the value is the same whether it is read as signed or
    // unsigned.
    return (std::uint32_t(mac[offset] & 0x7F) << 24) | (std::uint32_t(mac[offset + 1]) << 16) |
           (std::uint32_t(mac[offset + 2]) << 8) | std::uint32_t(mac[offset + 3]);
}

} // namespace

std::uint32_t TsvOTPAuthenticator::CalculateOTP(QStringView ASecret, std::int64_t ACounter, int ADigits, int APeriod,
                                                TOTPAlgorithm AAlgorithm)
{
    if (ADigits < 4)
        throw EArgumentException(QStringLiteral("ADigits must be >= 4"));
    // Checked on every call, although the period is used only when the counter is negative.
    if (APeriod <= 0)
        throw EArgumentException(QStringLiteral("APeriod must be > 0"));
    const std::int64_t counter = ACounter < 0 ? CurrentTimeStep(APeriod) : ACounter;
    const SecureBytes key = Base32Decode(ASecret);
    if (key.empty())
        throw EArgumentException(QStringLiteral("Secret is empty or invalid Base32."));
    const SecureBytes mac = OTPHmac(key, CounterToBytes(counter), AAlgorithm);
    // SHA-1 has the shortest digest of the three, 20 bytes, so a shorter one means the algorithm
    // code was unknown or HMAC failed.
    if (mac.size() < 20)
        throw EInvalidOperation(QStringLiteral("Invalid HMAC output."));
    const std::uint32_t code = DynamicTruncation(mac);
    // From 10 digits on the modulus exceeds every 31-bit code.
    if (ADigits >= 10)
        return code;
    // At most nine rounds run here, so the modulus stays within 32 bits at 1000000000. With six
    // digits the code 1284755224 is reduced to 755224.
    std::uint32_t modulus = 1;
    for (int k = 0; k < ADigits; ++k)
        modulus *= 10;
    return code % modulus;
}

std::uint32_t TsvOTPAuthenticator::CalculateOTP(QStringView ASecret, std::int64_t ACounter)
{
    return CalculateOTP(ASecret, ACounter, kDefaultDigits, kDefaultPeriod, TOTPAlgorithm::oaSHA1);
}

QString TsvOTPAuthenticator::GetOTP(QStringView ASecret, std::int64_t ACounter, int ADigits, int APeriod,
                                    TOTPAlgorithm AAlgorithm)
{
    // Converting to text loses leading zeros, so 4217 with six digits has to be padded back to
    // "004217".
    return QString::number(CalculateOTP(ASecret, ACounter, ADigits, APeriod, AAlgorithm))
        .rightJustified(ADigits, QLatin1Char('0'));
}

QString TsvOTPAuthenticator::GetOTP(QStringView ASecret, std::int64_t ACounter)
{
    return GetOTP(ASecret, ACounter, kDefaultDigits, kDefaultPeriod, TOTPAlgorithm::oaSHA1);
}

bool TsvOTPAuthenticator::ValidateTOTP(QStringView ASecret, QStringView AToken, int ADelta, int ADigits, int APeriod,
                                       TOTPAlgorithm AAlgorithm)
{
    return ValidateTOTPAtTime(ASecret, AToken, ADelta, ADigits, APeriod, AAlgorithm,
                              QDateTime::currentSecsSinceEpoch());
}

bool TsvOTPAuthenticator::ValidateTOTPAtTime(QStringView ASecret, QStringView AToken, int ADelta, int ADigits,
                                             int APeriod, TOTPAlgorithm AAlgorithm, std::int64_t AUnixTime)
{
    bool isNumber = false;
    // The token is compared as a number, so leading zeros play no part: "004217" reads as 4217.
    // Text that is not a whole number is a mismatch, not an error.
    const qlonglong token = TrimView(AToken).toLongLong(&isNumber, 10);
    if (!isNumber || token < 0)
        return false;
    const std::int64_t step = TimeStepAt(AUnixTime, APeriod);
    // At 59 seconds with a period of 30 the step is 1, so a delta of 1 tries steps 0, 1 and 2. A
    // negative delta tries none and gives false.
    for (std::int64_t e = -std::int64_t(ADelta); e <= ADelta; ++e) {
        // A negative counter would stand for the current step, not for one before the epoch.
        if (step + e < 0)
            continue;
        // A secret that decodes to nothing, or too few digits, raises from this call instead of
        // giving false.
        if (CalculateOTP(ASecret, step + e, ADigits, APeriod, AAlgorithm) == static_cast<std::uint64_t>(token))
            return true;
    }
    return false;
}

QString TsvOTPAuthenticator::GenerateOTPSecret(int ABytesLength)
{
    // The default of 20 bytes is 160 bits and gives 32 characters without leftover bits.
    SecureBytes bytes(static_cast<std::size_t>(ABytesLength > 0 ? ABytesLength : 20));
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        const QString status = QString::number(LastOpenSslError(), 16).rightJustified(8, QLatin1Char('0')).toUpper();
        throw ESecureRandom(QStringLiteral("BCryptGenRandom failed: 0x%1").arg(status));
    }
    return Base32Encode(bytes);
}

std::int64_t TsvOTPAuthenticator::CurrentTimeStep(int APeriod)
{
    return TimeStepAt(QDateTime::currentSecsSinceEpoch(), APeriod);
}

std::int64_t TsvOTPAuthenticator::TimeStepAt(std::int64_t AUnixTime, int APeriod)
{
    if (APeriod <= 0)
        throw EArgumentException(QStringLiteral("APeriod must be > 0"));
    // Rounded down also before 1970, where plain division would round towards zero.
    std::int64_t step = AUnixTime / APeriod;
    // With a period of 30, second -1 divides to 0 with remainder -1 and is corrected to step -1;
    // second -30 has no remainder and stays at -1.
    if (AUnixTime % APeriod < 0)
        --step;
    return step;
}

} // namespace sv
