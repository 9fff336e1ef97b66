#pragma once

#include "tools/core/CleanUpFilter.h"
#include "tools/core/EntryFieldOrder.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QKeySequence;
class QPushButton;
class QTreeWidgetItem;
class QWidget;

namespace sv {

class IPasswordToolsView;
class TInfo2Item;
class TPassFile;
struct TCurFile;

// The actions that the duplicate search and the clean-up share on the entries of their lists, with the
// database's rights, its record (local or on the server) and the view's entry editor.
class TToolListActions
{
public:
    enum class TOutcome { Declined, Done, ServerRefused };
    using TEntryDone = std::function<void(TInfo2Item& entry)>;

    // view: the view that opened the window; none, a local database without an editor.
    TToolListActions(QWidget& window, TPassFile& database, IPasswordToolsView* view);

    bool IsServer() const;
    // Whether the database may be changed at all, and whether it lets its entries be deleted or changed.
    bool CanDelete() const;
    bool CanModify() const;

    // The pictures of the entry's row: its own beside the description and, in importanceColumn (none: -1),
    // that of its high or low importance; none without the view's icons.
    void SetRowIcons(QTreeWidgetItem& row, const TInfo2Item& entry, int descriptionColumn,
                     int importanceColumn = -1) const;
    // The view's entry editor; true when it took a change.
    bool Edit(TInfo2Item& entry);
    // Opens the entry as the view's open action does, when it has a stored address.
    void OpenURL(TInfo2Item& entry);
    // Asks, then deletes the entries in the order given: each one's rights are checked (a refusal raises
    // and ends there, the entries before it stay deleted). Local entries go into the recycle bin one by one,
    // each followed by gone(entry); a server's go in one request, into its recycle bin when serverTrash, and
    // gone is called for each only once the server has accepted.
    TOutcome Delete(const std::vector<TInfo2Item*>& entries, bool serverTrash, const TEntryDone& gone);
    // Asks, then makes the change to each entry in turn, after its rights. A server entry is locked, its
    // copy changed and sent, and the entry takes the copy only when the server accepts; a refusal shows
    // the server's response and ends the action, the entry unchanged. changed(entry) follows each change.
    TOutcome Change(TCleanUpChange change, const std::vector<TInfo2Item*>& entries, const TEntryDone& changed);

private:
    const TCurFile& CurFile() const;
    void CheckChangesAllowed() const;
    bool ChangeOnServer(TCleanUpChange change, TInfo2Item& entry);

    QWidget& m_window;
    TPassFile& m_database;
    IPasswordToolsView* m_view;
};

// The window busy with a long walk over the entries: the hourglass, the window disabled and, given a text, the
// wait screen with its Cancel button; the wait screen's cancel flag is cleared first.
class TToolListBusy
{
public:
    explicit TToolListBusy(QWidget& window, const QString& waitText = {});
    ~TToolListBusy();
    TToolListBusy(const TToolListBusy&) = delete;
    TToolListBusy& operator=(const TToolListBusy&) = delete;

    // Before each step: now and then, while the window shows, the waiting events are processed, so that
    // Cancel is heard; false once the wait screen's Cancel was pressed.
    bool Go();
    // Whether the last Go processed the events: the moment to show the progress.
    bool Pumped() const noexcept { return m_pumped; }

private:
    QWidget& m_window;
    // Given back its focus afterwards: a filter that runs while its value is typed keeps the typing there.
    QPointer<QWidget> m_focus;
    bool m_waitScreen;
    unsigned m_steps = 0;
    bool m_pumped = false;
};

// The entry a row of the tools' lists refers to.
TInfo2Item* RowEntry(const QTreeWidgetItem& row);
void SetRowEntry(QTreeWidgetItem& row, TInfo2Item* entry);
// Sorts the rows below parent by the field of their entries, keeping equal ones in their order.
void SortEntryRows(QTreeWidgetItem& parent, TEntryField field, int direction);

// An action of a tool window's list: named, with its shortcut, in the list's context menu, run by the
// button (none: menu and key only), which follows the action's enabled state. An error it raises is shown.
QAction* AddListAction(QWidget& window, QWidget& list, const char* name, const QString& text, const QKeySequence& key,
                       QPushButton* button, const std::function<void()>& run);

// Enables or disables the window's list action of that name, when it has one.
void EnableListAction(QWidget& window, const char* name, bool enabled);

} // namespace sv
