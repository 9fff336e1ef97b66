#pragma once

#include <QStringView>

namespace sv {

// Equal when only letter case differs, for every script rather than ASCII alone: the comparison
// of names the user types (attachment names, history hashes).
bool SameTextLocale(QStringView a, QStringView b);

} // namespace sv
