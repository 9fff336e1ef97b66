#pragma once

#include "view/commands/CommandGroup.h"

namespace sv {

class TInfo2Items;

// The commands on folders: add, delete, rename and their properties.
class TFolderCommands : public TViewCommandGroup
{
public:
    explicit TFolderCommands(const TViewCommandContext& context);

    void acAddGroupExecute();
    void acDeleteGroupExecute();
    void acRenameGroupExecute();
    // Selects the folder's node and opens its caption editor.
    void StartFolderCaptionEdit(TInfo2Items& folder);
    void acGroupPropsExecute();

    // Binds the group's rows of the action table.
    void BindCommands();
};

} // namespace sv
