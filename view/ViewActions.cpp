/*
 * Turns the action table into live QActions owned by the view and connects handlers to them. Each
 * action is registered with the view's action states, which decide when it is enabled; binding a
 * handler marks the action as landed there. Bound handlers run through RunViewCommand, so their
 * aborts and errors end in one place.
 */
#include "view/ViewActions.h"

#include "core/common/Exceptions.h"
#include "core/model/PassFile.h"
#include "services/globals/MainWindowRef.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/WindowMessages.h"
#include "services/images/CommandIcons.h"
#include "view/CommandBinding.h"
#include "view/MainView.h"
#include "view/ViewActionStates.h"
#include "view/ViewActionTable.h"
#include "view/ViewHost.h"
#include "view/autocomplete/AutoCompletion.h"
#include "view/commands/EntryCommands.h"
#include "view/commands/TanCommands.h"
#include "view/commands/ViewCommands.h"
#include "view/menus/ViewMenus.h"

#include <QAction>
#include <QMenu>

namespace sv {
namespace {

// An action with a shortcut belongs to the view widget, so that its keys work while this view is the
// one shown and no other tab's view answers them.
QAction* MakeAction(TMainView& view, const TViewActionDef& def)
{
    auto* action = new QAction(QString::fromLatin1(def.Caption), &view);
    action->setObjectName(QString::fromLatin1(def.Name));
    action->setCheckable(def.Checkable);
    // Tag 0 is stored too, as for acGroupNone; -1 leaves the action's data an invalid QVariant.
    if (def.Tag >= 0)
        action->setData(def.Tag);
    if (def.Hidden)
        action->setVisible(false);
    if (const TSharedImages* images = view.SharedImages(); images && def.Image >= 0)
        action->setIcon(CommandIcon(*images, def.Image));
    if (def.Shortcut.key() != Qt::Key_unknown) {
        action->setShortcut(QKeySequence(def.Shortcut));
        view.addAction(action);
    }
    // A hidden command is also registered as one that no rule enables, as with acGroupSubfolders.
    view.ActionStates().Register(*action, def.Change, def.Hidden);
    return action;
}

void BindLandedCommands(TMainView& view)
{
    TMainView* v = &view;
    // The database's custom entry types, filled each time the menu opens.
    QAction* custom = view.ViewAction("acAddCustom");
    auto* customTypes = new QMenu(&view);
    customTypes->setObjectName(QStringLiteral("pmCustomTypes"));
    custom->setMenu(customTypes);
    QObject::connect(customTypes, &QMenu::aboutToShow, &view,
                     [v, customTypes] { FillInfoTemplates(*v, *customTypes); });
    // This action opens a menu and has no handler to bind, so it is marked landed by hand;
    // otherwise it would stay disabled.
    view.ActionStates().SetLanded(*custom);
    BindViewCommand(view, "acLock", [v] {
        v->Lock();
        v->Host().PageControl1Change();
    });
    BindViewCommand(view, "acClose", [v] { v->Host().CloseViewTab(*v, TTabClosing::Later); });
    BindViewCommand(view, "acAutoCompletion", [v] { AutoCompleteActiveEntry(*v); });
}

} // namespace

bool RunEnabledAction(QObject& view, const char* name)
{
    QAction* action = view.findChild<QAction*>(QString::fromLatin1(name));
    if (action == nullptr || !action->isEnabled())
        return false;
    action->trigger();
    // Tells only that the action was triggered: a bound handler that failed still gives true,
    // because the binding drops RunViewCommand's result.
    return true;
}

bool RunViewCommand(const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        MessageBoxes().ShowMessage(mtError, QString(), error.Message());
    }
    // Reached after a silent abort as well as after a shown error.
    return false;
}

bool BindViewCommand(TMainView& view, const char* name, std::function<void()> command)
{
    return BindViewCommand(view.ActionStates(), view, name, std::move(command));
}

bool BindViewCommand(IViewCommandStates& states, QObject& context, const char* name, std::function<void()> command)
{
    QAction* action = states.Action(QString::fromLatin1(name));
    // The action is null for an unknown name, so it is dereferenced only once the binding has
    // succeeded.
    if (!BindCommand(action, context, [command = std::move(command)] { RunViewCommand(command); }))
        return false;
    states.SetLanded(*action);
    return true;
}

void AddCustomEntry(TMainView& view, int templateIndex)
{
    view.Commands().Entries().acAddExecute(icCustom, templateIndex);
}

void TANMenuItemClick(TMainView& view, const QAction* item)
{
    view.Commands().Tans().TANMenuItemClick(item);
}

void CreateDatabaseActions(TMainView& view)
{
    // All actions must exist before the binding below, which looks them up by name.
    for (const TViewActionDef& def : ViewActionTable())
        MakeAction(view, def);
    BindLandedCommands(view);
    view.Commands().BindCommands();
    TViewActionStates& states = view.ActionStates();
    states.WatchChanges();
    states.UpdateGroupingMarks();
    states.UpdateSortMarks();
    // Comes last because binding enables an action regardless of its rule; this update puts the
    // rules in force.
    states.UpdateActions();
}

} // namespace sv
