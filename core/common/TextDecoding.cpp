/*
 * Turns raw bytes into text in steps: a byte-order mark settles the encoding and is cut off, else
 * the caller's fallback stands; a cut-off piece can be shortened to whole characters; then the
 * bytes are decoded. Shortening has to come before decoding, because an odd UTF-16 length gives no
 * text at all.
 */
#include "core/common/TextDecoding.h"

#include "core/common/Utf8.h"
#include "platform/AnsiCodePage.h"

#include <QtEndian>

namespace sv {
namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> mark)
{
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

char16_t Utf16Unit(const std::uint8_t* unit, TTextEncoding encoding)
{
    return encoding == TTextEncoding::Utf16LE ? qFromLittleEndian<char16_t>(unit) : qFromBigEndian<char16_t>(unit);
}

QString DecodeUtf16(std::span<const std::uint8_t> bytes, TTextEncoding encoding)
{
    QString text(qsizetype(bytes.size() / 2), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    // Both the length and the loop drop an odd last byte, 5 bytes giving 2 units, so each
    // uninitialized character gets written.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        *out++ = Utf16Unit(&bytes[i], encoding);
    return text;
}

// Length of the UTF-8 sequence that a lead byte opens; 0 for a continuation or invalid byte.
std::size_t Utf8SequenceLength(std::uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

} // namespace

TMarkedText DetectByteOrderMark(std::span<const std::uint8_t> bytes, TTextEncoding fallback)
{
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return {TTextEncoding::Utf8, bytes.subspan(3)};
    if (StartsWith(bytes, {0xFF, 0xFE}))
        return {TTextEncoding::Utf16LE, bytes.subspan(2)};
    if (StartsWith(bytes, {0xFE, 0xFF}))
        return {TTextEncoding::Utf16BE, bytes.subspan(2)};
    return {fallback, bytes};
}

std::optional<QString> DecodeText(std::span<const std::uint8_t> bytes, TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Utf8:
        return FromUtf8Strict(bytes);
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
        if (bytes.size() % 2 != 0)
            return std::nullopt;
        return DecodeUtf16(bytes, encoding);
    case TTextEncoding::Ansi:
        return AnsiToString(bytes);
    }
    // Reached only with a value outside the enumeration.
    return std::nullopt;
}

std::span<const std::uint8_t> WithoutPartialCharacter(std::span<const std::uint8_t> bytes, TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Utf8: {
        // Look back over at most three continuation bytes for the lead byte of the last sequence.
        const std::size_t size = bytes.size();
        for (std::size_t back = 1; back <= std::min<std::size_t>(4, size); ++back) {
            const std::uint8_t byte = bytes[size - back];
            if ((byte & 0xC0) == 0x80)
                continue;
            // With E2 82 at the end, 82 is skipped, E2 at back 2 opens 3 bytes, and 3 > 2 cuts
            // both off. With AC after them back is 3 and all stay. An invalid lead has length 0
            // and stays too, for the decoder to judge.
            const std::size_t length = Utf8SequenceLength(byte);
            return length > back ? bytes.first(size - back) : bytes;
        }
        return bytes;
    }
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
        // The odd byte goes first, so that the last unit is read at the right place; a high
        // surrogate there has lost its partner and goes too. Little-endian 41 00 3D D8 3C shrinks
        // to 4 bytes, then to the 2 of the letter A.
        auto whole = bytes.first(bytes.size() & ~std::size_t(1));
        if (whole.size() >= 2 && QChar::isHighSurrogate(Utf16Unit(&whole[whole.size() - 2], encoding)))
            whole = whole.first(whole.size() - 2);
        return whole;
    }
    case TTextEncoding::Ansi:
        break;
    }
    return bytes;
}

} // namespace sv
