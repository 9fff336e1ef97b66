#pragma once

#include "view/commands/CommandGroup.h"

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QPoint;
class QTimer;

namespace sv {

class TInfo2Item;

// The insert-data menu, 300 ms after the top bar's drag-to-fill dropped on another program's window:
// StartInsertData records the drop and arms TimerInsertData, whose tick pops pmInsertData up there.
class TInsertDataMenu : public TViewCommandGroup
{
public:
    // insertData: types the value of the chosen item where the drop ended.
    TInsertDataMenu(const TViewCommandContext& context, std::function<void(const QAction&)> insertData);

    QTimer* TimerInsertData = nullptr;
    QMenu* pmInsertData = nullptr;
    void StartInsertData(const QPoint& dropPoint, std::optional<std::uint64_t> window);
    void TimerInsertDataTimer();

private:
    std::function<void(const QAction&)> InsertData;
};

// The insert-data menu of an entry: its user name, password, one-time code and fields, each value
// protected in its item's hint. False (and empty) for folders, information and encrypted-file entries.
bool FillInsertDataMenu(QMenu& menu, const TInfo2Item& entry);

} // namespace sv
