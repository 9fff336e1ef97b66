/*
 * Builds a random password with the make-up of a given one. Each character is swapped for a secure
 * random one from the alphabet of its class, then all positions are shuffled, so the order of the
 * classes is not carried over from the input.
 */
#include "services/passwordtools/RegeneratePassword.h"

#include "core/crypto/SecureRandom.h"

#include <QByteArray>

#include <array>
#include <string_view>
#include <utility>

namespace sv {
namespace {

enum TCharClass { ccLower, ccUpper, ccDigit, ccPunctuation, ccOther, ccCount };

TCharClass ClassOf(char16_t c)
{
    if (c >= 'a' && c <= 'z')
        return ccLower;
    if (c >= 'A' && c <= 'Z')
        return ccUpper;
    if (c >= '0' && c <= '9')
        return ccDigit;
    if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126))
        return ccPunctuation;
    // Everything beyond ASCII lands here, each half of a surrogate pair separately, which keeps
    // the length in UTF-16 units.
    return ccOther;
}

bool IsExcluded(int code)
{
    static constexpr char kLookAlikes[] = "\"',01IO`l|";
    // The string_view leaves out the terminating zero of the array.
    for (const char c : std::string_view(kLookAlikes))
        if (code == c)
            return true;
    // The other class draws printable characters only: no DEL and no C1 control codes.
    return code == 127 || (code >= 128 && code <= 159);
}

const std::array<QByteArray, ccCount>& Alphabets()
{
    static const std::array<QByteArray, ccCount> alphabets = [] {
        std::array<QByteArray, ccCount> result;
        for (int code = 1; code <= 254; ++code)
            if (!IsExcluded(code))
                result[ClassOf(char16_t(code))].append(char(code));
        // The other class holds the blank and codes from 128 up, not the control characters below 32.
        QByteArray& other = result[ccOther];
        // Leaves code 32 and the codes 160 to 254.
        other.removeIf([](char c) { return static_cast<unsigned char>(c) < 32; });
        return result;
    }();
    return alphabets;
}

} // namespace

QString RegeneratePasswordLike(const QString& password)
{
    QString result = password;
    for (QChar& c : result) {
        const QByteArray& alphabet = Alphabets()[ClassOf(c.unicode())];
        // Without the unsigned cast, a signed char from 128 up would turn into a code near 0xFFFF
        // instead of its Latin-1 one.
        if (!alphabet.isEmpty())
            c = QChar(char16_t(static_cast<unsigned char>(SecureRandomAnsiChar(alphabet))));
    }
    // Fisher-Yates from the end; i + 1 lets a character also stay in its place.
    for (qsizetype i = result.size() - 1; i > 0; --i) {
        const qsizetype j = qsizetype(SecureRandomBelow(std::uint32_t(i + 1)));
        if (j != i)
            std::swap(result[i], result[j]);
    }
    return result;
}

} // namespace sv
