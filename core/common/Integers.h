#pragma once

#include <QStringView>

#include <cstdint>

namespace sv {

// Whole numbers as stored texts hold them: leading blanks, a sign, decimal digits or "$" / "0x"
// hexadecimal; nothing after the digits. Values outside the type's range fail.
bool TryStrToInt(QStringView text, std::int32_t& value);
bool TryStrToInt64(QStringView text, std::int64_t& value);
std::int32_t StrToIntDef(QStringView text, std::int32_t defaultValue);

// "0" is false and any other number true; "True"/"False" in any case; anything else the default.
bool StrToBoolDef(QStringView text, bool defaultValue);

} // namespace sv
