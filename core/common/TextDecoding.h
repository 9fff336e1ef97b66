#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace sv {

enum class TTextEncoding {
    Utf8,
    Utf16LE,
    Utf16BE,
    Ansi,
};

// The encoding a byte-order mark names, and the text after the mark; without a mark, the
// fallback and all the bytes.
struct TMarkedText
{
    TTextEncoding Encoding;
    std::span<const std::uint8_t> Text;
};
TMarkedText DetectByteOrderMark(std::span<const std::uint8_t> bytes, TTextEncoding fallback);

// Nothing when the bytes are not valid in the encoding (UTF-8 sequences, whole UTF-16 units).
std::optional<QString> DecodeText(std::span<const std::uint8_t> bytes, TTextEncoding encoding);

// Bytes cut at an arbitrary length end in the middle of a character: drops that partial one.
std::span<const std::uint8_t> WithoutPartialCharacter(std::span<const std::uint8_t> bytes, TTextEncoding encoding);

} // namespace sv
