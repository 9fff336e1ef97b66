#pragma once

#include <QString>

#include <functional>

namespace sv {

class TInfo2Item;

// Replaces "<USER>", "<PASS>" and "<field name>" (letter case ignored) with the entry's plain
// values. One pass: a value put in is never expanded again, so a user name holding "<PASS>"
// cannot pull in the password. Where placeholders could match at the same spot, "<USER>" comes
// first, then "<PASS>", then the fields in their order.
QString ExpandPlaceholders(const QString& text, const TInfo2Item& entry);

// The same with every value passed through encode before it is put in (for example percent-encoding
// for an address, so that a value cannot change where the address leads).
QString ExpandPlaceholders(const QString& text, const TInfo2Item& entry,
                           const std::function<QString(const QString&)>& encode);

// Whether the text holds "<PASS>" (letter case ignored).
bool ContainsPasswordPlaceholder(const QString& text);

// The same, starting from the entry's own address when text is empty.
QString ExpandURLPlaceholders(const TInfo2Item& entry, const QString& text);

} // namespace sv
