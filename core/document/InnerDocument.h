#pragma once

#include "core/common/Utf8Builder.h"
#include "core/crypto/Compression.h"

namespace sv {

class TPassFile;
class TXmlNode;

// The inner database document: entries, folders, recycle bin, templates and the database's lists
// and settings, from "passwords" to "infoclasses", without a wrapping element.
void WriteInnerDocument(const TPassFile& database, TUtf8Builder& out);

// Reads the inner elements that are children of root into the database, replacing its items,
// lists, permissions, generator templates and icons. Attachments will inflate to no more than maxInflated bytes each.
void ReadInnerDocument(TPassFile& database, const TXmlNode& root, qint64 maxInflated = kMaxInflatedSize);

} // namespace sv
