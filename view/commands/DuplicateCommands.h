#pragma once

#include "view/commands/CommandGroup.h"

namespace sv {

class TViewChangeQueue;

// Duplicate, linked entries and regenerated passwords.
class TDuplicateCommands : public TViewCommandGroup
{
public:
    // changes: where a failed duplicate reports the collection it touched.
    TDuplicateCommands(const TViewCommandContext& context, TViewChangeQueue& changes);

    void acDuplicateExecute();
    void acCreateLinkExecute();
    void acRegeneratePasswordExecute();

    // Binds the group's rows of the action table.
    void BindCommands();

private:
    TViewChangeQueue& m_changeQueue;
};

} // namespace sv
