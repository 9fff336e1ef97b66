/*
 * Converts text between Windows-1252 bytes and Qt's UTF-16 strings. Both directions share one
 * table for the bytes 0x80 to 0x9F and take other byte values as their own code points, so
 * decoding gives one character per byte, while encoding puts '?' where no byte fits.
 */
#include "platform/AnsiCodePage.h"

#include <array>

namespace sv {
namespace {

// 0x80..0x9F; the five unassigned bytes map to the C1 controls of the same value, as Windows does.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t ToUnicode(std::uint8_t byte)
{
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char16_t(byte);
}

char ToAnsi(char16_t unit)
{
    // Units 0x80 to 0x9F go to the table instead: 0x81 is listed there and returns as byte 0x81,
    // but 0x80 is not and becomes '?'.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return char(unit);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == unit)
            return char(0x80 + i);
    return '?';
}

} // namespace

QString AnsiToString(std::span<const std::uint8_t> bytes)
{
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const std::uint8_t byte : bytes)
        *out++ = ToUnicode(byte);
    return text;
}

QByteArray StringToAnsi(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        const char16_t unit = text[i].unicode();
        // A character outside the basic plane is one '?', not two.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        *out++ = ToAnsi(unit);
    }
    // A surrogate pair used up two units but wrote one byte, so the end of the buffer may be
    // unfilled.
    bytes.truncate(out - bytes.data());
    return bytes;
}

} // namespace sv
