#pragma once

#include "core/model/PswFields.h"
#include "services/passwordtools/PasswordTools.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace sv {

// Durations such as the time to crack a password: "< 1 second", "1.5 second(s)", "24 hour(s)", ...;
// in English every duration from a million years up as millions of years and beyond a sextillion
// years in exponent form ("3.17*10^42 years").
QString SecsToString(double seconds);
// "1023 Bytes", "1.00 KB", "1.00 MB", "1.00 GB".
QString BytesToString(std::int64_t count);

QString PasswordStrengthToString(int strength);
// "Good (Length: 12 chars; Entropy: 61 bits)"; the score goes to the caller.
QString EstimatePasswordString(const QString& password, int& score);
// The breach count of the password, 0 when not found, negative when the lookup failed; unless silent
// the result is also shown in a message box.
int CheckPwned(const QString& password, bool silent);

// The label of a template field's kind, without colons, and its command icon.
QString FieldKindToStr(int kind);
int FieldKindToImageIndex(int kind);
// English names, not translated.
QString FieldTypeToStr(int type);

struct TColorBoxItem
{
    QString Text;
    std::uint32_t Color; // blue, green, red: red in the low byte
};
// The translated "Select..." of the first item and the twenty standard colours that follow it.
QString ColorBoxPromptText();
std::vector<TColorBoxItem> ColorBoxItems();

// The texts of the eight lowest error bits of a certificate chain's trust status, one per line;
// "No error found for this certificate." for 0.
QString MsCertVerifyErrorToStr(std::uint32_t errorBits);

} // namespace sv
