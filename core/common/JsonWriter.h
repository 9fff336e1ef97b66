#pragma once

#include "core/common/Json.h"

#include <QByteArray>

namespace sv {

// Compact JSON in member order, pure ASCII: every character below 32 or above 127 as \u and four hex
// digits, those above U+FFFF as a surrogate pair, so that the text may also stand in a header.
QByteArray WriteAsciiJson(const TJson& value);

} // namespace sv
