#pragma once

#include "view/commands/CommandGroup.h"

#include <functional>

class QAction;

namespace sv {

class TInfo2Item;

// The TAN commands and Open containing folder; they act on the focused entry.
class TTanCommands : public TViewCommandGroup
{
public:
    // updateMenuItems: the TAN menus follow the entry's TANs after a command changed them.
    TTanCommands(const TViewCommandContext& context, std::function<void()> updateMenuItems);

    void acCopyTANExecute();
    // Edits the entry's active TAN (the first unused one when none is active); used pre-sets its use date.
    // A TAN that now carries a use date is no longer active, so that the next unused one is.
    void EditActiveTAN(TInfo2Item* item, bool used);
    void acEditTANExecute();
    // The active TAN is stamped as used and stops being active in any case.
    void acMarkTANasUsedExecute();
    void MarkActiveTANUsed(TInfo2Item* item);
    // A TAN item of an active-TAN menu chosen: its TAN becomes the focused entry's active one.
    void TANMenuItemClick(const QAction* item);
    // Shows the folder of the first selected entry (in search results) and selects it there.
    void acOpenPathExecute();

    // Binds the group's rows of the action table.
    void BindCommands();

private:
    std::function<void()> UpdateMenuItems;
};

} // namespace sv
