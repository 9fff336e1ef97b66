#include "view/commands/CommandGroup.h"

#include "view/ViewActions.h"

#include <QWidget>

namespace sv {

TViewCommandGroup::TViewCommandGroup(const TViewCommandContext& context)
    : m_database(context.Database), m_selection(context.Selection), m_listOrder(context.ListOrder),
      m_host(context.Host), m_states(context.States), m_owner(context.Owner)
{
}

bool TViewCommandGroup::Bind(const char* name, std::function<void()> command)
{
    return BindViewCommand(m_states, m_owner, name, std::move(command));
}

} // namespace sv
