#include "mainwindow/commands/CommandGroups.h"

#include <QAction>
#include <QVariant>

namespace sv {

void SetUnavailable(QAction* command)
{
    if (!command)
        return;
    command->setVisible(false);
    command->setEnabled(false);
    // No mode shows it again.
    command->setProperty("Unavailable", true);
}

} // namespace sv
