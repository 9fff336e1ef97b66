#pragma once

#include "core/model/ModelTypes.h"
#include "view/commands/CommandGroup.h"

namespace sv {

class TEditingCommands;

// The commands on entries: add, modify (several entries at once go to the editing commands) and delete.
class TEntryCommands : public TViewCommandGroup
{
public:
    TEntryCommands(const TViewCommandContext& context, TEditingCommands& editing);

    void acAddExecute(TInfoClass infoClass, int templateIndex = -1);
    void acModifyExecute();
    void acDeleteExecute(bool deleteComplete = false);

    // Binds the group's rows of the action table.
    void BindCommands();

private:
    TEditingCommands& m_editing;
};

} // namespace sv
