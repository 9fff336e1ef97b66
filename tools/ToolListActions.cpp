/*
 * Carries out what the tool windows offer for their listed entries: editing, opening, deleting and
 * clean-up changes, along with the busy state and row helpers these windows share. Delete and
 * Change refuse a read-only database, ask the user, then check the rights of each entry before
 * touching it. Local entries are changed directly, server ones through the server with a wait
 * screen up, and a callback reports each finished entry. Refusals travel as exceptions up to the
 * handler that AddListAction installs.
 */
#include "tools/ToolListActions.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/items/ItemOperations.h"
#include "databases/prompts/ConfirmReasonDialog.h"
#include "entries/EntryEditorView.h"
#include "entries/PasswordToolDialogs.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/images/EntryImages.h"
#include "services/neighbours/ServerItems.h"
#include "tools/SecurityCheckLists.h"
#include "ui/base/LongWorkFlags.h"
#include "ui/base/WaitScreen.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QWidget>

#include <algorithm>

namespace sv {
namespace {

QString ListActionText(const char* text)
{
    return QCoreApplication::translate("TToolListActions", text);
}

// The wait screen and the disabled window while the server works.
class TServerWait
{
public:
    // With shown false both ends do nothing, so callers can create the object for local databases
    // as well.
    TServerWait(QWidget& window, bool shown) : m_window(window), m_shown(shown)
    {
        if (!m_shown)
            return;
        ShowWaitScreen(ListActionText("Please wait..."), false);
        m_window.setEnabled(false);
    }
    // Runs on exceptions too, so a refused entry in the middle of the work does not leave the
    // window disabled.
    ~TServerWait()
    {
        if (!m_shown)
            return;
        m_window.setEnabled(true);
        HideWaitScreen();
    }
    TServerWait(const TServerWait&) = delete;
    TServerWait& operator=(const TServerWait&) = delete;

private:
    QWidget& m_window;
    bool m_shown;
};

// The silent check for the buttons' states: a refusal ends in the silent abort.
bool Allows(TPassFile& database, std::uint32_t right)
{
    // Only the silent abort counts as "no"; other exceptions pass on to the caller.
    try {
        return dmStorage().CheckPolicy(&database, right, true);
    } catch (const EAbort&) {
        return false;
    }
}

const TCurFile& LocalRecord()
{
    // Static because CurFile hands out a reference, which must stay valid after the call.
    static const TCurFile local;
    return local;
}

} // namespace

TToolListActions::TToolListActions(QWidget& window, TPassFile& database, IPasswordToolsView* view)
    : m_window(window), m_database(database), m_view(view)
{
}

const TCurFile& TToolListActions::CurFile() const
{
    // Asked anew on each call, so the read-only state and server kind are those of the moment.
    const IEntryEditorView* editor = m_view ? m_view->ToolsEditorView() : nullptr;
    return editor ? editor->CurFile() : LocalRecord();
}

bool TToolListActions::IsServer() const
{
    return IsServerDatabase(CurFile());
}

void TToolListActions::CheckChangesAllowed() const
{
    if (CurFile().IsReadOnly)
        throw ESVForbidden(ListActionText("The database is read-only."));
}

bool TToolListActions::CanDelete() const
{
    // Judges the database as a whole, for the buttons; Delete still checks each entry and may
    // refuse one although this returned true.
    return !CurFile().IsReadOnly && Allows(m_database, rights::Delete);
}

bool TToolListActions::CanModify() const
{
    return !CurFile().IsReadOnly && Allows(m_database, rights::Update);
}

void TToolListActions::SetRowIcons(QTreeWidgetItem& row, const TInfo2Item& entry, int descriptionColumn,
                                   int importanceColumn) const
{
    const IEntryEditorView* editor = m_view ? m_view->ToolsEditorView() : nullptr;
    // Without an editor view there is no icon list, and the row keeps the icons it has.
    if (editor == nullptr)
        return;
    const IEntryIconList& images = editor->imlMainSmall();
    row.setIcon(descriptionColumn, images.Icon(ItemImageIndex(m_view->ToolsCustomIcons(), entry)));
    // A negative column means that the list has no importance column.
    if (importanceColumn >= 0) {
        const int importance = EntryImportanceImage(entry);
        row.setIcon(importanceColumn, importance < 0 ? QIcon() : images.Icon(importance));
    }
}

bool TToolListActions::Edit(TInfo2Item& entry)
{
    return m_view != nullptr && m_view->ToolsEditEntry(&m_window, entry);
}

void TToolListActions::OpenURL(TInfo2Item& entry)
{
    if (!entry.URL.isEmpty())
        OpenInfoItem(&entry);
}

TToolListActions::TOutcome TToolListActions::Delete(const std::vector<TInfo2Item*>& entries, bool serverTrash,
                                                    const TEntryDone& gone)
{
    if (entries.empty())
        return TOutcome::Declined;
    CheckChangesAllowed();
    const QString question = ListActionText("Do you want to delete the selected item(s)?");
    const bool server = IsServer();
    QString reason;
    if (server) {
        // No value means the user backed out, while an empty reason still goes on with the
        // deletion.
        const std::optional<QString> given = AskDeletionReason(question, &m_database);
        if (!given)
            return TOutcome::Declined;
        reason = *given;
    } else if (!MessageBoxes().AskWarningQuestion(QString(), question)) {
        return TOutcome::Declined;
    }

    TServerWait wait(m_window, server);
    QStringList fingerprints;
    std::vector<TInfo2Item*> sent;
    for (TInfo2Item* entry : entries) {
        dmStorage().CheckItemPolicy(&m_database, entry, rights::Read | rights::Delete, 0, false);
        // Server entries are only gathered here, so a refusal ends the call before anything is
        // sent. If the third of three entries is refused, the server deletes none, whereas a local
        // database has already lost the first two.
        if (server) {
            fingerprints << entry->FingerPrint;
            sent.push_back(entry);
            continue;
        }
        // One at a time, so that a refusal further on leaves the entries before it deleted.
        m_database.TrashCan().MoveItemsHere({entry});
        // The callback must not alter the vector passed as entries, since this loop is still
        // walking it.
        gone(*entry);
    }
    if (fingerprints.isEmpty())
        return TOutcome::Done;
    IServerItems& items = ServerItems();
    // One request carries all fingerprints and one answer decides for all: the callback runs for
    // each sent entry, or for none when the server refuses.
    const bool accepted = serverTrash ? items.MoveToTrash(CurFile(), fingerprints, reason)
                                      : items.DeleteItems(CurFile(), fingerprints, reason);
    if (!accepted) {
        MessageBoxes().ShowMessage(mtWarning, ListActionText("Could not delete one or more objects. Error:"),
                                   items.LastServerResponse());
        return TOutcome::ServerRefused;
    }
    for (TInfo2Item* entry : sent)
        gone(*entry);
    return TOutcome::Done;
}

bool TToolListActions::ChangeOnServer(TCleanUpChange change, TInfo2Item& entry)
{
    IServerItems& items = ServerItems();
    // A refused lock has told the user why.
    if (!items.LockItem(CurFile(), entry))
        return false;
    // Created only after the lock is held, and releases it on every way out, including a refused
    // update or an exception.
    const auto unlock = qScopeGuard([&] { items.UnlockItem(CurFile(), entry); });
    // The change goes to a copy first, so the entry in the list keeps its old values unless the
    // server accepts the update.
    TInfo2Item copy(entry.Collection());
    copy.Assign(entry);
    ApplyCleanUpChange(change, copy);
    if (!items.UpdateItem(CurFile(), copy)) {
        MessageBoxes().ShowMessage(mtWarning, ListActionText("Error updating the object on the server."),
                                   items.LastServerResponse());
        return false;
    }
    entry.Assign(copy);
    return true;
}

TToolListActions::TOutcome TToolListActions::Change(TCleanUpChange change, const std::vector<TInfo2Item*>& entries,
                                                    const TEntryDone& changed)
{
    CheckChangesAllowed();
    // Checked before the question, so that a user without the right is not asked to confirm
    // something that would then be refused.
    dmStorage().CheckPolicy(&m_database, rights::Update, false);
    if (entries.empty() || !MessageBoxes().AskWarningQuestion(QString(), CleanUpChangeQuestion(change)))
        return TOutcome::Declined;
    const bool server = IsServer();
    TServerWait wait(m_window, server);
    for (TInfo2Item* entry : entries) {
        dmStorage().CheckItemPolicy(&m_database, entry, rights::Read | rights::Update, 0, false);
        // A server refusal stops the loop but undoes nothing: if the third of five entries fails,
        // the first two stay changed and reported, and the last two are never tried.
        if (!server)
            ApplyCleanUpChange(change, *entry);
        else if (!ChangeOnServer(change, *entry))
            return TOutcome::ServerRefused;
        changed(*entry);
    }
    return TOutcome::Done;
}

// The focus widget is noted before the window is disabled, because disabling takes the focus away.
TToolListBusy::TToolListBusy(QWidget& window, const QString& waitText)
    : m_window(window), m_focus(window.focusWidget()), m_waitScreen(!waitText.isEmpty())
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_waitScreen)
        ShowWaitScreen(waitText, true);
    // Go lets events through during the work; the disabled window keeps the user from starting
    // another action in it meanwhile.
    m_window.setEnabled(false);
    // A cancel left over from earlier work would otherwise end this one at its first step.
    WaitScreenCancelled = false;
}

TToolListBusy::~TToolListBusy()
{
    // Must come before setFocus, as a disabled widget cannot take the focus.
    m_window.setEnabled(true);
    if (m_waitScreen)
        HideWaitScreen();
    if (m_focus)
        m_focus->setFocus();
    WaitScreenCancelled = false;
    QApplication::restoreOverrideCursor();
}

bool TToolListBusy::Go()
{
    // Every step would make a large database's walk wait mostly for the event loop.
    constexpr unsigned kStepsPerPump = 256;
    // Not before the window shows: there is nothing to answer yet, and its opening has not been handled.
    m_pumped = m_steps++ % kStepsPerPump == 0 && m_window.isVisible();
    // Steps 0, 256, 512 and so on get here while the window is visible. A press on Cancel is
    // handled during this call, so it can go unnoticed for up to 256 steps.
    if (m_pumped)
        QCoreApplication::processEvents();
    return !WaitScreenCancelled;
}

TInfo2Item* RowEntry(const QTreeWidgetItem& row)
{
    // Gives null for a row without an entry. The row does not own the entry, which must outlive
    // its use here.
    return static_cast<TInfo2Item*>(row.data(0, Qt::UserRole).value<void*>());
}

void SetRowEntry(QTreeWidgetItem& row, TInfo2Item* entry)
{
    // The pointer is stored as void* made from TInfo2Item*, the exact type RowEntry casts back to;
    // storing another type would break that cast.
    row.setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(entry)));
}

void SortEntryRows(QTreeWidgetItem& parent, TEntryField field, int direction)
{
    QList<QTreeWidgetItem*> rows = parent.takeChildren();
    std::stable_sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        // Each child must carry an entry, as both are dereferenced. A direction of -1 turns a
        // result of 1 into -1 and so reverses the order, while equal rows give 0 and keep their
        // places either way.
        return CompareEntryField(field, *RowEntry(*a), *RowEntry(*b)) * direction < 0;
    });
    parent.addChildren(rows);
}

QAction* AddListAction(QWidget& window, QWidget& list, const char* name, const QString& text, const QKeySequence& key,
                       QPushButton* button, const std::function<void()>& run)
{
    auto* action = new QAction(text, &window);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window makes its shortcut work throughout it; adding it to the list
    // puts it in the context menu.
    window.addAction(action);
    list.addAction(action);
    list.setContextMenuPolicy(Qt::ActionsContextMenu);
    // A refusal ends the action with its message; the rows handled before it stay as they are.
    QObject::connect(action, &QAction::triggered, &window, [run] {
        // EAbort ends the action without a message, while other errors of type Exception show
        // theirs. They are caught here because Qt does not support exceptions passing through its
        // signal delivery. The function is captured by value, since the caller's may be gone by
        // then.
        try {
            run();
        } catch (const EAbort&) {
        } catch (const Exception& error) {
            MessageBoxes().ShowMessage(mtError, QString(), error.Message());
        }
    });
    if (button) {
        // The button goes through the action, so a disabled action does not run, and it follows
        // the action's enabled state.
        QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
        QObject::connect(action, &QAction::changed, button,
                         [action, button] { button->setEnabled(action->isEnabled()); });
        // The signal reports later changes only, so the present state is copied once by hand.
        button->setEnabled(action->isEnabled());
    }
    return action;
}

void EnableListAction(QWidget& window, const char* name, bool enabled)
{
    // Finds the action by the object name AddListAction gave it; an unknown name does nothing.
    if (auto* action = window.findChild<QAction*>(QLatin1String(name)))
        action->setEnabled(enabled);
}

} // namespace sv
