/*
 * Converts between UTF-16 text and UTF-8 bytes, and checks bytes without converting them. Encoding
 * and decoding go through Qt's stateless converters, while the checker is a hand-written scan that
 * skips ASCII in blocks and tests other characters one by one. The functions share no state.
 */
#include "core/common/Utf8.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

namespace sv {

SecureBytes ToUtf8(QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // Room for the longest possible encoding is taken first and cut back to the real end
    // afterwards, so the text is encoded once, with no QByteArray in between.
    SecureBytes bytes(static_cast<std::size_t>(encoder.requiredSpace(text.size())));
    char* end = encoder.appendToBuffer(reinterpret_cast<char*>(bytes.data()), text);
    bytes.resize(static_cast<std::size_t>(end - reinterpret_cast<char*>(bytes.data())));
    return bytes;
}

std::optional<QString> FromUtf8Strict(std::span<const std::uint8_t> bytes)
{
    // A leading U+FEFF is part of the text, not a marker to drop.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool IsStrictUtf8(std::span<const std::uint8_t> bytes) noexcept
{
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* const end = p + bytes.size();
    while (p < end) {
        // ASCII 32 bytes and then 8 bytes at a time: most of a document is markup and base64, and
        // one test per four words lets the compiler keep the loop in vector registers.
        while (end - p >= 32) {
            std::uint64_t words[4];
            std::memcpy(words, p, 32);
            // A byte outside ASCII has its top bit set, and the OR keeps that bit whichever word
            // holds it. The break leaves p at the start of the block for the finer loops below.
            if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL)
                break;
            p += 32;
        }
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const std::uint8_t lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        std::size_t length;
        std::uint32_t code;
        // C0 and C1 could start only overlong forms, so they fall through to the rejection.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // Tested before the continuation bytes are read, so a sequence cut off at the end is
        // refused without reading past it.
        if (static_cast<std::size_t>(end - p) < length)
            return false;
        for (std::size_t i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Indexed by length: E0 80 80 decodes to 0, below 0x800, and is refused as overlong. The
        // last test below ignores the plane, so 0x1FFFE and 0x1FFFF are refused just as 0xFFFE is.
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
            (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE)
            return false;
        p += length;
    }
    return true;
}

} // namespace sv
