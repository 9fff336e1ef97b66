#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace sv {

// Base64 as the stored documents have always been read: characters outside the standard alphabet
// (line breaks, padding, stray bytes) are skipped wherever they stand, and a final group that is
// not complete yields the whole bytes it holds. Damage is left for the cipher's own checks.
namespace base64 {

inline constexpr std::int8_t kSkip = -1;

struct TAlphabet
{
    std::int8_t Value[256];

    constexpr TAlphabet() : Value{}
    {
        for (int c = 0; c < 256; ++c)
            Value[c] = kSkip;
        for (int i = 0; i < 26; ++i) {
            Value['A' + i] = static_cast<std::int8_t>(i);
            Value['a' + i] = static_cast<std::int8_t>(26 + i);
        }
        for (int i = 0; i < 10; ++i)
            Value['0' + i] = static_cast<std::int8_t>(52 + i);
        Value[std::uint8_t('+')] = 62;
        Value[std::uint8_t('/')] = 63;
    }
};

inline constexpr TAlphabet kAlphabet;

template <class TUnit>
constexpr std::int8_t Digit(TUnit unit)
{
    const auto code = static_cast<std::make_unsigned_t<TUnit>>(unit);
    return code < 256 ? kAlphabet.Value[code] : kSkip;
}

// Each digit already moved to its place in a group of four, so that a whole group is four
// lookups and three ors; kOutside marks what is no digit.
inline constexpr std::uint32_t kOutside = 0x80000000U;

struct TPlacedDigits
{
    std::uint32_t Value[4][256];

    constexpr TPlacedDigits() : Value{}
    {
        for (int place = 0; place < 4; ++place)
            for (int c = 0; c < 256; ++c) {
                const std::int8_t digit = kAlphabet.Value[c];
                Value[place][c] = digit == kSkip ? kOutside : std::uint32_t(digit) << (6 * (3 - place));
            }
    }
};

inline constexpr TPlacedDigits kPlacedDigits;

template <class TUnit>
constexpr std::uint32_t Placed(int place, TUnit unit)
{
    const auto code = static_cast<std::make_unsigned_t<TUnit>>(unit);
    return code < 256 ? kPlacedDigits.Value[place][code] : kOutside;
}

} // namespace base64

// The number of bytes DecodeBase64 writes for text.
template <class TUnit>
std::size_t Base64DecodedSize(std::span<const TUnit> text)
{
    std::size_t digits = 0;
    for (const TUnit unit : text)
        digits += base64::Digit(unit) != base64::kSkip;
    return digits * 6 / 8;
}

// At least Base64DecodedSize(text), without reading the text: room enough for DecodeBase64.
template <class TUnit>
constexpr std::size_t Base64DecodedRoom(std::span<const TUnit> text)
{
    return text.size() / 4 * 3 + 2;
}

// Writes exactly Base64DecodedSize(text) bytes to out; returns how many.
template <class TUnit>
std::size_t DecodeBase64(std::span<const TUnit> text, std::uint8_t* out)
{
    const TUnit* at = text.data();
    const TUnit* const end = at + text.size();
    std::uint32_t bits = 0;
    int count = 0;
    std::size_t written = 0;
    while (at < end) {
        // Four digits at a time while the groups are whole, which is all of a stored payload.
        if (count == 0 && end - at >= 4) {
            const std::uint32_t quad = base64::Placed(0, at[0]) | base64::Placed(1, at[1]) |
                                       base64::Placed(2, at[2]) | base64::Placed(3, at[3]);
            if ((quad & base64::kOutside) == 0) {
                out[written] = static_cast<std::uint8_t>(quad >> 16);
                out[written + 1] = static_cast<std::uint8_t>(quad >> 8);
                out[written + 2] = static_cast<std::uint8_t>(quad);
                written += 3;
                at += 4;
                continue;
            }
        }
        const std::int8_t digit = base64::Digit(*at++);
        if (digit == base64::kSkip)
            continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(digit);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out[written++] = static_cast<std::uint8_t>(bits >> count);
            bits &= (1u << count) - 1;
        }
    }
    bits = 0;
    return written;
}

// The padded standard form, as QByteArray::toBase64 writes it by default.
constexpr std::size_t Base64EncodedSize(std::size_t bytes)
{
    return (bytes + 2) / 3 * 4;
}

namespace base64 {

inline constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two digits of every 12 bits, so that a group of three bytes is written with two lookups.
struct TDigitPairs
{
    char Value[4096][2];

    constexpr TDigitPairs() : Value{}
    {
        for (int bits = 0; bits < 4096; ++bits) {
            Value[bits][0] = kDigits[bits >> 6];
            Value[bits][1] = kDigits[bits & 0x3F];
        }
    }
};

inline constexpr TDigitPairs kDigitPairs;

} // namespace base64

// Writes exactly Base64EncodedSize(bytes.size()) characters to out; returns how many.
inline std::size_t EncodeBase64(std::span<const std::uint8_t> bytes, char* out)
{
    using base64::kDigits;
    const std::uint8_t* in = bytes.data();
    const std::size_t whole = bytes.size() / 3 * 3;
    char* at = out;
    for (std::size_t i = 0; i < whole; i += 3) {
        const std::uint32_t group = (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8) | in[i + 2];
        const char* high = base64::kDigitPairs.Value[group >> 12];
        const char* low = base64::kDigitPairs.Value[group & 0xFFF];
        at[0] = high[0];
        at[1] = high[1];
        at[2] = low[0];
        at[3] = low[1];
        at += 4;
    }
    if (const std::size_t rest = bytes.size() - whole; rest > 0) {
        const std::uint32_t group =
            (std::uint32_t(in[whole]) << 16) | (rest > 1 ? std::uint32_t(in[whole + 1]) << 8 : 0);
        *at++ = kDigits[group >> 18];
        *at++ = kDigits[(group >> 12) & 0x3F];
        *at++ = rest > 1 ? kDigits[(group >> 6) & 0x3F] : '=';
        *at++ = '=';
    }
    return static_cast<std::size_t>(at - out);
}

} // namespace sv
