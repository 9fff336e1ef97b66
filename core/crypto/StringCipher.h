#pragma once

#include "core/common/Keys.h"

#include <QIODevice>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <span>

namespace sv {

// AES-128 ECB under the built-in string-cipher key, with the final-block rule of the ECB stream
// form. Deterministic on purpose: stored forms are compared with each other.
void StringCipherStream(QIODevice& source, QIODevice& target, bool encrypt);

// Base64 of the enciphered UTF-8 text, or the text back. Never raises: any failure, including
// deciphered bytes that are not valid UTF-8, gives an empty text.
QString StringCipherText(const QString& text, bool encrypt);

QString ProtectString(const QString& text);
QString UnprotectString(const QString& text);
// UnprotectString's text written to out without a string of its own, for a reader that keeps many:
// out has room for UnprotectedRoom(text) units. Gives the count of units written.
std::size_t UnprotectStringInto(QStringView text, char16_t* out);
constexpr std::size_t UnprotectedRoom(QStringView text) noexcept
{
    // Each UTF-8 byte gives at most one UTF-16 unit.
    return static_cast<std::size_t>(text.size()) / 4 * 3 + 2;
}

// The same text form under a caller's 16- or 32-byte key. Raises ECipherException when the text
// cannot be deciphered, also when the result is not valid UTF-8 (the usual sign of a wrong key).
QString KeyCipherText(const QString& text, std::span<const std::uint8_t> key, bool encrypt);

// With an entry's unlocked key when it has one; the string cipher when there is none or the key fails.
QString ProtectValue(const QString& text, const TKey128* key = nullptr);
QString UnprotectValue(const QString& text, const TKey128* key = nullptr);

} // namespace sv
