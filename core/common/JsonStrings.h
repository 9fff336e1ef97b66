#pragma once

#include "core/common/WipingString.h"

#include <QStringView>

#include <span>

namespace sv {

// A string member wanted from a JSON object; Found tells whether the object held it as a string.
struct TJsonStringMember
{
    QStringView Name;
    TWipingString* Value = nullptr;
    bool Found = false;
};

// Reads the wanted string members of one JSON object whose values may be secrets: each value is decoded
// once, straight into storage of its own that is wiped when it goes, and no other copy of it is made.
// Other members and values of other kinds are skipped; a repeated name keeps its last value. Text that
// is not one JSON object gives false, with every wanted value wiped and none found.
bool ReadJsonStringMembers(QStringView json, std::span<TJsonStringMember> wanted);

} // namespace sv
