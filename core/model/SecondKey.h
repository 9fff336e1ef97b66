#pragma once

#include "core/common/Keys.h"

#include <QString>

namespace sv {

// The key that protects the values guarded by a second-password hash: none without a hash; none
// and locked when the user has not entered that second password yet.
const TKey128* SecondKeyOf(const QString& hash, bool& locked);

} // namespace sv
