#pragma once

#include "core/common/Exceptions.h"
#include "core/common/Keys.h"

#include <QString>

#include <optional>

namespace sv {

// A key file holds a 32-byte key as exactly 64 hexadecimal digits, two per byte, high digit first:
// no line end, no signature. Written in upper case, read in any case.
inline constexpr qint64 kKeyFileSize = 64;

// Why a key file could not be read or written; the message is the failure's own text.
class EKeyFileError : public Exception
{
public:
    using Exception::Exception;
};

// Raise EKeyFileError on a missing, unreadable or malformed file.
TKey256 LoadKeyFile(const QString& fileName);
// Replaces the file atomically, readable by the owner only; raises EKeyFileError.
void SaveKeyFile(const TKey256& key, const QString& fileName);

// As above, but a failure is shown as a warning box of two lines ("Cannot load the key file ..." and
// "Error: ...") and gives none or false.
std::optional<TKey256> ReadKeyFile(const QString& fileName);
bool WriteKeyFile(const TKey256& key, const QString& fileName);

} // namespace sv
