/*
 * Connects a handler to an action's triggered signal; a further call for the same action adds
 * another handler.
 */
#include "view/CommandBinding.h"

#include <QAction>

namespace sv {

bool BindCommand(QAction* action, const QObject& context, std::function<void()> handler)
{
    if (action == nullptr)
        return false;
    QObject::connect(action, &QAction::triggered, &context, std::move(handler));
    return true;
}

} // namespace sv
