#pragma once

#include "view/commands/CommandGroup.h"

namespace sv {

class ISearchDialogView;

enum class TPasswordTool { PartialPassword, CleanUp, SecurityCheck, DuplicateSearch };

// The password tools on the view's database: the partial password, the clean-up, the security check and
// the duplicate search.
class TPasswordToolCommands : public TViewCommandGroup
{
public:
    // searchView: the view as its dialogs see it, for the database's custom icons.
    TPasswordToolCommands(const TViewCommandContext& context, ISearchDialogView& searchView);

    // Opens a password tool on the view; a tool that changed the database marks it modified.
    void RunPasswordTool(TPasswordTool tool);

    // Binds the group's rows of the action table.
    void BindCommands();

private:
    ISearchDialogView& m_searchView;
};

} // namespace sv
