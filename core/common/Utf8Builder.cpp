#include "core/common/Utf8Builder.h"

#include "core/common/StreamIO.h"
#include "core/common/Text.h"

#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sv {
namespace {

// The longest form one UTF-16 unit can take: an escaped quote or apostrophe.
constexpr std::size_t kMostBytesPerUnit = 6;

// Narrows the leading units of [unit, end) eight at a time while all eight are plain ASCII (and,
// when escaping, none is special); returns the first unit left.
template <bool Escape>
const char16_t* PutPlainBlocks(const char16_t* unit, const char16_t* end, std::uint8_t*& out)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xFF80));
    while (end - unit >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(unit));
        __m128i plain = _mm_cmpeq_epi16(_mm_and_si128(units, highBits), zero);
        if constexpr (Escape) {
            __m128i special = _mm_cmpeq_epi16(units, _mm_set1_epi16('&'));
            special = _mm_or_si128(special, _mm_cmpeq_epi16(units, _mm_set1_epi16('<')));
            special = _mm_or_si128(special, _mm_cmpeq_epi16(units, _mm_set1_epi16('>')));
            special = _mm_or_si128(special, _mm_cmpeq_epi16(units, _mm_set1_epi16('\'')));
            special = _mm_or_si128(special, _mm_cmpeq_epi16(units, _mm_set1_epi16('"')));
            plain = _mm_andnot_si128(special, plain);
        }
        if (_mm_movemask_epi8(plain) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
        out += 8;
        unit += 8;
    }
#else
    (void)end;
    (void)out;
#endif
    return unit;
}

template <std::size_t N>
std::uint8_t* Put(std::uint8_t* out, const char (&text)[N])
{
    std::memcpy(out, text, N - 1);
    return out + N - 1;
}

// Writes text as UTF-8 at out, with the five special characters as entities when escaping;
// returns the end of what it wrote.
template <bool Escape>
std::uint8_t* PutUtf8(QStringView text, std::uint8_t* out)
{
    // The five special characters, all below 64, as bits.
    constexpr std::uint64_t kSpecial = (1ull << '&') | (1ull << '<') | (1ull << '>') | (1ull << '\'') | (1ull << '"');
    auto plain = [](char16_t c) { return c < 0x80 && (!Escape || c >= 64 || !((kSpecial >> c) & 1)); };
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    while (unit < end) {
        // Runs of plain ASCII, the bulk of any document, are narrowed with no other test.
        unit = PutPlainBlocks<Escape>(unit, end, out);
        while (unit < end && plain(*unit))
            *out++ = std::uint8_t(*unit++);
        if (unit == end)
            break;
        char32_t c = *unit++;
        if (c < 0x80) {
            if constexpr (Escape) {
                switch (c) {
                case '&':
                    out = Put(out, "&amp;");
                    continue;
                case '<':
                    out = Put(out, "&lt;");
                    continue;
                case '>':
                    out = Put(out, "&gt;");
                    continue;
                case '\'':
                    out = Put(out, "&apos;");
                    continue;
                case '"':
                    out = Put(out, "&quot;");
                    continue;
                default:
                    break;
                }
            }
            *out++ = std::uint8_t(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && unit < end && QChar::isLowSurrogate(*unit))
            c = QChar::surrogateToUcs4(char16_t(c), *unit++);
        else if (QChar::isSurrogate(c))
            c = 0xFFFD; // a lone surrogate has no UTF-8 form
        if (c < 0x800) {
            *out++ = std::uint8_t(0xC0 | (c >> 6));
            *out++ = std::uint8_t(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = std::uint8_t(0xE0 | (c >> 12));
            *out++ = std::uint8_t(0x80 | ((c >> 6) & 0x3F));
            *out++ = std::uint8_t(0x80 | (c & 0x3F));
        } else {
            *out++ = std::uint8_t(0xF0 | (c >> 18));
            *out++ = std::uint8_t(0x80 | ((c >> 12) & 0x3F));
            *out++ = std::uint8_t(0x80 | ((c >> 6) & 0x3F));
            *out++ = std::uint8_t(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

TUtf8Builder& TUtf8Builder::operator<<(QStringView text)
{
    // At most three bytes per UTF-16 unit; a surrogate pair (two units) takes four.
    std::uint8_t* start = m_bytes.append_space(static_cast<std::size_t>(text.size()) * 3);
    m_bytes.commit_append(static_cast<std::size_t>(PutUtf8<false>(text, start) - start));
    return *this;
}

TUtf8Builder& TUtf8Builder::AppendEscaped(QStringView text)
{
    text = TrimView(text);
    std::uint8_t* start = m_bytes.append_space(static_cast<std::size_t>(text.size()) * kMostBytesPerUnit);
    m_bytes.commit_append(static_cast<std::size_t>(PutUtf8<true>(text, start) - start));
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

void TUtf8Builder::SpillTo(QIODevice& sink, std::size_t threshold)
{
    m_sink = &sink;
    m_threshold = threshold;
    m_bytes.reserve(threshold + threshold / 4);
}

void TUtf8Builder::Flush()
{
    if (!m_sink || m_bytes.size() == 0)
        return;
    WriteBuffer(*m_sink, m_bytes.data(), static_cast<qint64>(m_bytes.size()));
    m_bytes.clear();
}

} // namespace sv
