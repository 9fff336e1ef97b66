#pragma once

#include <QString>

#include <functional>

class QMenu;

namespace sv {

// Fills the menu of an Extend button with its periods; each item carries its days as the "tag" property
// and hands them to extend. "Never" (-1) comes last, where the dialog can clear the date.
void AddExtendPeriods(QMenu& menu, bool withNever, const std::function<QString(const char*)>& caption,
                      const std::function<void(int)>& extend);

} // namespace sv
