#pragma once

#include "core/common/Utf8Builder.h"
#include "core/crypto/Compression.h"

#include <functional>
#include <string_view>

namespace sv {

class TPassFile;
class TXmlNode;

// The inner database document: entries, folders, recycle bin, templates and the database's lists
// and settings, from "passwords" to "infoclasses", without a wrapping element.
void WriteInnerDocument(const TPassFile& database, TUtf8Builder& out);

// Reads the inner elements that are children of root into the database, replacing its items,
// lists, permissions, generator templates and icons. Attachments will inflate to no more than maxInflated bytes each.
void ReadInnerDocument(TPassFile& database, const TXmlNode& root, qint64 maxInflated = kMaxInflatedSize);

// Reads an enciphered document's inner text (valid UTF-8 without a byte-order mark, see IsStrictUtf8)
// exactly as ReadInnerDocument reads the tree TXmlParser makes of it, without that tree: the items
// of "passwords" are read as they are parsed. Raises EInvalidPassword when the document element
// has no "passwords", which is what a wrong key leaves.
// After each entry, read tells how many bytes at the front of the text will not be looked at again.
void ReadInnerDocumentText(TPassFile& database, std::string_view text, qint64 maxInflated = kMaxInflatedSize,
                           const std::function<void(std::size_t read)>& onRead = {});

} // namespace sv
