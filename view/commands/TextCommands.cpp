// Select all and the word wrap of the details pane's memos.
#include "view/MainView.h"

#include "services/options/ProgramOptions.h"
#include "view/ViewHost.h"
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

void TMainView::acSelectAllExecute()
{
    if (m_host->TopBar() != nullptr)
        return;
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && focused->window() == window() && SelectWholeText(focused))
        return;
    vtEntries->selectAll();
    if (vtEntries->isVisible() && vtEntries->isEnabled() && vtEntries->focusPolicy() != Qt::NoFocus)
        vtEntries->setFocus();
}

void TMainView::acWordwrapCommentsExecute()
{
    ProgramOptions.WordWrapMemo = !ProgramOptions.WordWrapMemo;
    if (QAction* action = ViewAction("acWordwrapComments"))
        action->setChecked(ProgramOptions.WordWrapMemo);
    if (QPlainTextEdit* memo = DetailsPane().pmCommentsTag())
        TDetailsPane::SetMemoWordWrap(*memo, ProgramOptions.WordWrapMemo);
}

} // namespace sv
