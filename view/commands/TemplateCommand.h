#pragma once

#include "view/commands/CommandGroup.h"

namespace sv {

// New custom entry type: a password entry made a template in the database's entry templates, through the
// entry dialog; cancelled or failed, nothing is left behind.
class TTemplateCommand : public TViewCommandGroup
{
public:
    explicit TTemplateCommand(const TViewCommandContext& context);

    void AddEntryTemplate();

    // Binds the group's row of the action table.
    void BindCommands();
};

} // namespace sv
