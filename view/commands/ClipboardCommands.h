#pragma once

#include "view/commands/CommandGroup.h"

namespace sv {

// The clipboard commands and Open URL; they act on the focused entry.
class TClipboardCommands : public TViewCommandGroup
{
public:
    explicit TClipboardCommands(const TViewCommandContext& context);

    void acCopyUserToClipExecute();
    void acCopyPassToClipExecute();
    void acCopyURLToClipExecute();
    void acOpenURLExecute();

    // Binds the group's rows of the action table.
    void BindCommands();

private:
    void CopyFocused(int kind);
};

} // namespace sv
