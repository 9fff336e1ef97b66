#include "core/common/Utf8Builder.h"

#include <charconv>

namespace sv {
TUtf8Builder& TUtf8Builder::operator<<(QStringView text)
{
    // At most three bytes per UTF-16 unit; a surrogate pair (two units) takes four.
    std::size_t at = m_bytes.size();
    m_bytes.resize_for_overwrite(at + static_cast<std::size_t>(text.size()) * 3);
    std::uint8_t* out = m_bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        else if (QChar::isSurrogate(c))
            c = 0xFFFD; // a lone surrogate has no UTF-8 form
        if (c < 0x80) {
            out[at++] = std::uint8_t(c);
        } else if (c < 0x800) {
            out[at++] = std::uint8_t(0xC0 | (c >> 6));
            out[at++] = std::uint8_t(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out[at++] = std::uint8_t(0xE0 | (c >> 12));
            out[at++] = std::uint8_t(0x80 | ((c >> 6) & 0x3F));
            out[at++] = std::uint8_t(0x80 | (c & 0x3F));
        } else {
            out[at++] = std::uint8_t(0xF0 | (c >> 18));
            out[at++] = std::uint8_t(0x80 | ((c >> 12) & 0x3F));
            out[at++] = std::uint8_t(0x80 | ((c >> 6) & 0x3F));
            out[at++] = std::uint8_t(0x80 | (c & 0x3F));
        }
    }
    m_bytes.resize(at);
    return *this;
}

TUtf8Builder& TUtf8Builder::operator<<(QLatin1StringView ascii)
{
    m_bytes.append(reinterpret_cast<const std::uint8_t*>(ascii.data()), static_cast<std::size_t>(ascii.size()));
    return *this;
}

TUtf8Builder& TUtf8Builder::operator<<(char ascii)
{
    const auto byte = static_cast<std::uint8_t>(ascii);
    m_bytes.append(&byte, 1);
    return *this;
}

TUtf8Builder& TUtf8Builder::operator<<(qint64 number)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    m_bytes.append(reinterpret_cast<const std::uint8_t*>(digits), static_cast<std::size_t>(result.ptr - digits));
    return *this;
}

} // namespace sv
