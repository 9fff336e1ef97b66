#pragma once

#include "core/common/SecureBytes.h"
#include "core/common/Utf8Builder.h"

#include <string_view>

namespace sv {

class TPassFile;

// The pieces of the database document that each of its writers puts together.

// From the declaration to the data element's start tag, the time of writing included.
SecureBytes BuildDocumentHead(TPassFile& db, bool encrypt);
// The inner document, inside "encrypted" when it is to be enciphered, withheld items included.
void WriteDocumentInner(TPassFile& db, bool encrypt, TUtf8Builder& out);
inline constexpr std::string_view kDocumentEnd = "</data></passwordfile>";

} // namespace sv
