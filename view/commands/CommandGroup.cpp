/*
 * Gives the view's command groups their common base; it keeps references from the context, so what
 * they name must outlive the group.
 */
#include "view/commands/CommandGroup.h"

#include "view/ViewActions.h"
#include "view/ViewCommandStates.h"

#include <QAction>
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

void TViewCommandGroup::BindEachWithData(std::initializer_list<const char*> names,
                                         const std::function<void(int)>& command)
{
    for (const char* name : names) {
        // Read once, at binding: a later change of the action's data does not reach the handler.
        // Data that is missing or not a number counts as 0.
        const int data = m_states.Action(QString::fromLatin1(name))->data().toInt();
        Bind(name, [command, data] { command(data); });
    }
}

} // namespace sv
