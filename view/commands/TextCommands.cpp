/*
 * Select all goes to the focused text box of this window if there is one, and otherwise to the
 * entry list. The word wrap command flips a program option and then brings the action's check mark
 * and the comments box in line with it.
 */
#include "view/commands/TextCommands.h"

#include "services/options/ProgramOptions.h"
#include "view/ViewCommandStates.h"
#include "view/ViewHost.h"
#include "view/ViewListOrder.h"
#include "view/details/DetailsPane.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeView>

namespace sv {

namespace {

// Selects the whole text of a text box; false for any other control.
bool SelectWholeText(QWidget* control)
{
    // The plain and rich text boxes are unrelated classes in Qt, so each needs its own test.
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->selectAll();
    else
        return false;
    return true;
}

} // namespace

TTextCommands::TTextCommands(const TViewCommandContext& context, std::function<QPlainTextEdit*()> commentsMemo)
    : TViewCommandGroup(context), CommentsMemo(std::move(commentsMemo))
{
}

void TTextCommands::BindCommands()
{
    Bind("acSelectAll", [this] { acSelectAllExecute(); });
    Bind("acWordwrapComments", [this] { acWordwrapCommentsExecute(); });
    // The check mark starts from the stored option, so the first toggle begins from the true
    // state.
    m_states.Action(QStringLiteral("acWordwrapComments"))->setChecked(ProgramOptions.WordWrapMemo);
}

void TTextCommands::acSelectAllExecute()
{
    if (m_host.TopBar() != nullptr)
        return;
    QWidget* focused = QApplication::focusWidget();
    // The focus widget is looked up for the whole application, so the window test keeps text in
    // another window from being selected.
    if (focused != nullptr && focused->window() == m_owner.window() && SelectWholeText(focused))
        return;
    QTreeView* vtEntries = m_listOrder.EntriesList();
    vtEntries->selectAll();
    // The rows are selected in any case, but the focus moves only to a list that can take it.
    if (vtEntries->isVisible() && vtEntries->isEnabled() && vtEntries->focusPolicy() != Qt::NoFocus)
        vtEntries->setFocus();
}

void TTextCommands::acWordwrapCommentsExecute()
{
    ProgramOptions.WordWrapMemo = !ProgramOptions.WordWrapMemo;
    if (QAction* action = m_states.Action(QStringLiteral("acWordwrapComments")))
        action->setChecked(ProgramOptions.WordWrapMemo);
    // There may be no comments box at the moment; the option has changed all the same.
    if (QPlainTextEdit* memo = CommentsMemo())
        TDetailsPane::SetMemoWordWrap(*memo, ProgramOptions.WordWrapMemo);
}

} // namespace sv
