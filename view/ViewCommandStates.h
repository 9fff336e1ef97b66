#pragma once

class QAction;
class QString;

namespace sv {

// The states of the view's commands as its command groups see them: the actions by name, the binding of
// a handler and the updates a command asks for. The view's action states answer it.
class IViewCommandStates
{
public:
    virtual ~IViewCommandStates() = default;

    // None for a name no action has.
    virtual QAction* Action(const QString& name) const = 0;
    // A handler was bound: the action is enabled and from the next update on follows its rule.
    virtual void SetLanded(QAction& action) = 0;
    // One update after the current event; many requests give one update.
    virtual void RequestUpdate() = 0;
    // Every command's rule set from the database, the selection and the focus, now.
    virtual void UpdateActions() = 0;
    virtual void UpdateGroupingMarks() = 0;
    virtual void UpdateSortMarks() = 0;
    virtual void UpdateAddEntryVisibility() = 0;
};

} // namespace sv
