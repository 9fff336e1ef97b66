#pragma once

#include "view/commands/CommandGroup.h"

class QString;

namespace sv {

class TInfo2Item;

// A desktop shortcut that opens the database and shows the entry.
class TShortcutCommand : public TViewCommandGroup
{
public:
    explicit TShortcutCommand(const TViewCommandContext& context);

    void acCreateShellLinkExecute();
    // Writes the shortcut file for the entry; the command asks where first.
    void WriteEntryShortcut(const TInfo2Item& item, const QString& fileName) const;

    // Binds the group's rows of the action table.
    void BindCommands();
};

} // namespace sv
