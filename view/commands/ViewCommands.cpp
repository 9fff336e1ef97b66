#include "view/commands/ViewCommands.h"

#include "view/commands/EditingCommands.h"
#include "view/commands/EntryCommands.h"

namespace sv {

TViewCommands::TViewCommands(const TViewCommandContext& context)
    : m_editing(std::make_unique<TEditingCommands>(context)),
      m_entries(std::make_unique<TEntryCommands>(context, *m_editing))
{
}

TViewCommands::~TViewCommands() = default;

void TViewCommands::BindCommands()
{
    m_editing->BindCommands();
    m_entries->BindCommands();
}

} // namespace sv
