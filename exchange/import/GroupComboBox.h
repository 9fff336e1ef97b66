#pragma once

#include "services/images/EntryImages.h"

#include <vector>

class QComboBox;

namespace sv {

class IEntryIconList;

// Fills a folder box of the exchange dialogs: each row indented by its depth, with its icon from the list
// and its collection as the row's data.
void FillGroupComboBox(QComboBox& box, const std::vector<TGroupComboItem>& items, const IEntryIconList& icons);
// The collection of the box's current row; none without one.
TInfo2Items* GroupComboCollection(const QComboBox& box);

} // namespace sv
