#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

namespace sv {

// The hash inside the HMAC; entries store the code as a number.
enum class TOTPAlgorithm : std::uint8_t { oaSHA1 = 0, oaSHA256 = 1, oaSHA512 = 2 };

// HOTP (RFC 4226) and TOTP (RFC 6238) from a secret kept as Base32 text. No state: every
// routine may run on any thread.
class TsvOTPAuthenticator
{
public:
    TsvOTPAuthenticator() = delete;

    static constexpr int kDefaultDigits = 6;
    static constexpr int kDefaultPeriod = 30;

    // A negative counter means the current time step (TOTP); any other value is the HOTP counter.
    // Raises EArgumentException for fewer than 4 digits, a period of 0 or less, or a secret that
    // decodes to nothing.
    static std::uint32_t CalculateOTP(QStringView ASecret, std::int64_t ACounter, int ADigits, int APeriod,
                                      TOTPAlgorithm AAlgorithm);
    static std::uint32_t CalculateOTP(QStringView ASecret, std::int64_t ACounter);

    // The code left-padded with "0" to ADigits characters.
    static QString GetOTP(QStringView ASecret, std::int64_t ACounter, int ADigits, int APeriod,
                          TOTPAlgorithm AAlgorithm);
    static QString GetOTP(QStringView ASecret, std::int64_t ACounter);

    // True when the token is the code of a time step within ADelta steps of the current one.
    static bool ValidateTOTP(QStringView ASecret, QStringView AToken, int ADelta, int ADigits, int APeriod,
                             TOTPAlgorithm AAlgorithm);
    // The same at a given Unix time in seconds.
    static bool ValidateTOTPAtTime(QStringView ASecret, QStringView AToken, int ADelta, int ADigits, int APeriod,
                                   TOTPAlgorithm AAlgorithm, std::int64_t AUnixTime);

    // ABytesLength random bytes (20 when 0 or less) as Base32 text.
    static QString GenerateOTPSecret(int ABytesLength);

    // The Unix time in whole seconds divided by the period, rounded down.
    static std::int64_t CurrentTimeStep(int APeriod);
    static std::int64_t TimeStepAt(std::int64_t AUnixTime, int APeriod);
};

} // namespace sv
