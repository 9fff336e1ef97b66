#pragma once

#include "view/ViewActionTable.h"
#include "view/ViewCommandStates.h"

#include <QHash>
#include <QString>

#include <vector>

class QAction;
class QTimer;

namespace sv {

class TMainView;

// The enabled, checked and visible states of the view's commands, set from the open database and the
// selection. A command whose handler has not been bound stays disabled whatever its rule says, and a
// database that may not be changed disables every command that would change it.
class TViewActionStates : public IViewCommandStates
{
public:
    explicit TViewActionStates(TMainView& view);
    ~TViewActionStates() override;
    TViewActionStates(const TViewActionStates&) = delete;
    TViewActionStates& operator=(const TViewActionStates&) = delete;

    // The view's actions, registered as they are made; none for a name no action has.
    // layoutDisabled: a command no rule enables.
    void Register(QAction& action, TActionChange change, bool layoutDisabled = false);
    QAction* Action(const QString& name) const override;
    const std::vector<QAction*>& Actions() const { return m_actions; }
    // A handler was bound: the action is enabled and from the next update on follows its rule.
    void SetLanded(QAction& action) override;
    bool IsLanded(const QAction* action) const;
    // Every caller that enables a command goes through here, so that the gates above always hold.
    void SetEnabled(QAction* action, bool enabled);
    void SetEnabled(const char* name, bool enabled);
    // The database is open but may not be changed: a file opened read-only, or one without the modify
    // right (for commands that no other right guards).
    bool ChangesForbidden(TActionChange change) const;

    // Asks for one update after the current event; many requests give one update.
    void RequestUpdate() override;
    // Requests an update whenever the focus, the folder or the list's rows change.
    void WatchChanges();
    // Sets every command's rule from the database, the selection and the focus.
    void UpdateActions() override;
    // The database-bound commands.
    void EnableFileConnectedFuncs();
    void DisableFileConnectedFuncs();
    // The checked and visible states that the sort, grouping and load paths keep.
    void UpdateGroupingMarks() override;
    void UpdateSortMarks() override;
    void UpdateAddEntryVisibility() override;

    // State of commands still to come, in their least form.
    // The entry clipboard has something to paste and no paste runs.
    bool SomethingToPaste() const;
    // The top bar shows this view's database.
    bool TopBarActive() const;

private:
    struct TGate
    {
        TActionChange Change = TActionChange::None;
        bool Landed = false;
        bool LayoutDisabled = false;
    };

    void Set(const char* name, bool enabled);
    bool IsEnabled(const char* name) const;
    void SetChecked(const char* name, bool checked);
    void SetVisible(const char* name, bool visible);
    void ApplyRules();
    void ApplyChangeGates();

    TMainView& m_view;
    QTimer* m_idleUpdate = nullptr;
    std::vector<QAction*> m_actions;
    QHash<QString, QAction*> m_byName;
    QHash<const QAction*, TGate> m_gates;
    // The security check's state at the end of the last update, which the export command follows.
    bool m_analyzeEnabled = false;
};

} // namespace sv
