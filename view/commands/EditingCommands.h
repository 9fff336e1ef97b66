#pragma once

#include "view/commands/CommandGroup.h"

namespace sv {

// The entry-editing commands beyond a single entry: several entries at once, the change of type, the
// categories, the global fields and the auto-complete sequences.
class TEditingCommands : public TViewCommandGroup
{
public:
    explicit TEditingCommands(const TViewCommandContext& context);

    void acModifySeveralExecute();
    void acChangeTypeExecute();
    void acEditCategoriesExecute();
    void acGlobalFieldsExecute();
    void acAutoSequencesExecute();

    // Binds the group's rows of the action table.
    void BindCommands();
};

} // namespace sv
