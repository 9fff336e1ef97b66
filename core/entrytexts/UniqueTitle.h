#pragma once

#include <QString>

namespace sv {

class TInfo2Items;

// The title itself when no item directly in the collection has it (letter case ignored, for every
// script), otherwise the first free "title (n)" from n = 2 on.
QString MakeUniqueTitle(const TInfo2Items& items, const QString& title);

} // namespace sv
