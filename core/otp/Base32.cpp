/*
 * Converts between bytes and Base32 text. Both directions use the same bit buffer: new bits enter
 * at the low end, finished groups leave from the high end, and a count tells how many bits are
 * still waiting. Normalising and decoding classify characters through one function, so they skip
 * the same ones.
 */
#include "core/otp/Base32.h"

namespace sv {
namespace {

// The character's value, or -1 for a character that normalising drops.
int Base32Digit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z')
        return u - u'a';
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'2' && u <= u'7')
        return 26 + (u - u'2');
    return -1;
}

} // namespace

QString NormalizeBase32(QStringView text)
{
    QString normal;
    normal.reserve(text.size());
    for (QChar c : text) {
        const int digit = Base32Digit(c);
        if (digit >= 0)
            normal.append(QLatin1Char(kBase32Alphabet[digit]));
    }
    return normal;
}

SecureBytes Base32Decode(QStringView text)
{
    // Decoded straight from the text, so no second plain copy of the secret is made.
    SecureBytes bytes;
    // An upper bound, since skipped characters yield no bits; the buffer therefore need not grow
    // while the secret is written.
    bytes.reserve(static_cast<std::size_t>(text.size()) * 5 / 8);
    std::uint32_t buffer = 0;
    int pending = 0;
    for (QChar c : text) {
        const int digit = Base32Digit(c);
        if (digit < 0)
            continue;
        buffer = (buffer << 5) | static_cast<std::uint32_t>(digit);
        pending += 5;
        if (pending >= 8) {
            pending -= 8;
            // "MY" holds 12 and 24, so the buffer is 12 * 32 + 24 = 408 with 10 bits pending;
            // shifting out 2 gives the byte 102.
            const auto byte = static_cast<std::uint8_t>(buffer >> pending);
            bytes.append(&byte, 1);
            buffer &= (1u << pending) - 1;
        }
    }
    return bytes;
}

QString Base32Encode(std::span<const std::uint8_t> bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>((bytes.size() * 8 + 4) / 5));
    std::uint32_t buffer = 0;
    int pending = 0;
    for (std::uint8_t byte : bytes) {
        buffer = (buffer << 8) | byte;
        pending += 8;
        while (pending >= 5) {
            pending -= 5;
            text.append(QLatin1Char(kBase32Alphabet[(buffer >> pending) & 31]));
        }
        // Drops the bits already written; at most 4 remain, so the buffer cannot overflow however
        // long the input is.
        buffer &= (1u << pending) - 1;
    }
    // The last group is filled up with zero bits on the right: the byte 102 gives 12 ("M"), then
    // the 3 bits left over, 6, become 24 ("Y").
    if (pending > 0)
        text.append(QLatin1Char(kBase32Alphabet[(buffer << (5 - pending)) & 31]));
    return text;
}

} // namespace sv
