#pragma once

#include <functional>
#include <initializer_list>
#include <utility>

class QWidget;

namespace sv {

class IViewDatabase;
class IViewHost;
class IViewListOrder;
class IViewSelection;
class IViewCommandStates;

// What a command group of the view works with; the view hands it to every group it makes.
struct TViewCommandContext
{
    IViewDatabase& Database;
    IViewSelection& Selection;
    IViewListOrder& ListOrder;
    IViewHost& Host;
    IViewCommandStates& States;
    // The view's widget: it owns the groups' dialogs and receives their messages.
    QWidget& Owner;
};

// The base of the view's command groups: the interfaces they see, and the binding of their rows.
class TViewCommandGroup
{
public:
    TViewCommandGroup(const TViewCommandGroup&) = delete;
    TViewCommandGroup& operator=(const TViewCommandGroup&) = delete;

protected:
    explicit TViewCommandGroup(const TViewCommandContext& context);
    ~TViewCommandGroup() = default;

    // Binds the handler to the view's command of that name, run through RunViewCommand.
    bool Bind(const char* name, std::function<void()> command);
    // Binds each named command to its member of the group, which takes no argument.
    template <class TGroup>
    void BindEach(std::initializer_list<std::pair<const char*, void (TGroup::*)()>> rows)
    {
        for (const auto& [name, handler] : rows)
            Bind(name, [group = static_cast<TGroup*>(this), handler = handler] { (group->*handler)(); });
    }
    // Binds each named command to the handler, called with the number its row keeps as the action's data.
    void BindEachWithData(std::initializer_list<const char*> names, const std::function<void(int)>& command);

    IViewDatabase& m_database;
    IViewSelection& m_selection;
    IViewListOrder& m_listOrder;
    IViewHost& m_host;
    IViewCommandStates& m_states;
    QWidget& m_owner;
};

} // namespace sv
