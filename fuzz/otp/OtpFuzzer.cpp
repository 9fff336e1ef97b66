// One-time passwords from what an entry stores: a Base32 secret of any text with the digits, period
// and algorithm the entry names (the first four bytes), at any counter or time. The codes must
// raise the system's errors and never crash, hang or overflow.
#include "core/common/Exceptions.h"
#include "core/otp/Base32.h"
#include "core/otp/OTPAuthenticator.h"
#include "fuzz/support/FuzzSupport.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const int digits = static_cast<std::int8_t>(data[0]);
    const int period = static_cast<std::int8_t>(data[1]) * 16;
    const auto algorithm = static_cast<sv::TOTPAlgorithm>(data[2] % 3);
    const std::int64_t counter = static_cast<std::int64_t>(data[3]) - 128;
    const QString secret = QString::fromUtf8(reinterpret_cast<const char*>(data + 4), static_cast<qsizetype>(size - 4));
    sv::NormalizeBase32(secret);
    sv::Base32Decode(secret);
    try {
        using sv::TsvOTPAuthenticator;
        const QString code = TsvOTPAuthenticator::GetOTP(secret, counter, digits, period, algorithm);
        TsvOTPAuthenticator::ValidateTOTPAtTime(secret, code, 1, digits, period, algorithm, counter * 0x1234567890LL);
    } catch (const sv::Exception&) {
    }
    return 0;
}
