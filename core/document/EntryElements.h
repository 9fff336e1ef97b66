#pragma once

#include "core/common/DateTimes.h"
#include "core/common/Utf8Builder.h"
#include "core/crypto/Compression.h"

#include <QLatin1StringView>

#include <span>

namespace sv {

class TInfo2Item;
class TXmlNode;

struct TEntryWriteContext
{
    TUtf8Builder& Out;
    // While the recycle bin is written, at every depth and for history versions.
    bool InRecycleBin = false;
};

struct TEntryReadContext
{
    // One moment for the whole document.
    TDateTime ReadTime = 0;
    // What the document's compressed contents may inflate to, from the size it was read from.
    qint64 MaxInflated = kMaxInflatedSize;
};

// One element of an entry (or history version) in the database document: how it is written, and
// how it is read from the element found under that name. Most read only the element's text (null
// when the entry has none); the few with elements of their own read its tree (null when none).
struct TEntryElement
{
    QLatin1StringView Name;
    void (*Write)(const TEntryElement& element, const TInfo2Item& item, TEntryWriteContext& context);
    void (*ReadText)(TInfo2Item& item, const QString& text, const TEntryReadContext& context);
    void (*ReadTree)(TInfo2Item& item, const TXmlNode* node, const TEntryReadContext& context);

    // Reads the element found under that name, or null.
    void Read(TInfo2Item& item, const TXmlNode* node, const TEntryReadContext& context) const;
};

// In the order they are written.
std::span<const TEntryElement> EntryElements();

// The rules that follow once every element is read: the default sequence of entries with a
// password or a link, and the type's fixed fields.
void CompleteEntry(TInfo2Item& item);

} // namespace sv
