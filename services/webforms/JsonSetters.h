#pragma once

#include "core/common/Json.h"

#include <QString>

#include <cstdint>

namespace sv {

// Set a member of a reply object: the first member of that exact name keeps its position and gets the
// new value; without one, the member is appended. A value that is not an object becomes one first.
void JSONSetString(TJson& object, const QString& name, const QString& text);
void JSONSetInteger(TJson& object, const QString& name, std::int64_t value);
void JSONSetArray(TJson& object, const QString& name, TJson&& array);

} // namespace sv
