#pragma once

#include <QString>
#include <vector>

namespace sv {

// One main-menu item and the view command it runs while a database tab is active.
struct TMenuBinding
{
    QString MenuItem;
    QString ViewAction;
    QString Caption;
    bool SubMenu = false; // an item of the Edit menu's "New" sub-menu
};

struct TMenuGroup
{
    QString Caption;
    std::vector<TMenuBinding> Items;
};

// The main menu, in order, with the binding of every item.
const std::vector<TMenuGroup>& MainMenuLayout();

} // namespace sv
