/*
 * Copies, cuts and pastes entries and folders, within a view or between two, through the shared
 * EntryClipboard. Copy and cut only list the items, mark them and record this group as the source;
 * no item is moved or duplicated before the paste. acPasteExecute runs in the target's view,
 * checks both databases and sends each item through RunItemSteps, which shows progress and keeps
 * one failed item from ending the rest. A cut moves the items themselves and a copy makes new
 * ones.
 */
#include "view/commands/CopyPasteCommands.h"

#include "view/ViewCommandStates.h"
#include "view/ViewDatabase.h"
#include "view/ViewListOrder.h"
#include "view/ViewSelection.h"

#include "view/ViewHost.h"
#include "view/commands/CommandTexts.h"
#include "view/commands/EntryClipboard.h"
#include "view/commands/PasteSupport.h"
#include "view/lists/ViewFolderTreeModel.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/items/ItemOperations.h"
#include "entries/EntryEditorView.h"
#include "services/datamodule/DmStorage.h"
#include "services/entries/ItemAuthor.h"
#include "services/globals/WindowMessages.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/texts/FormatText.h"
#include "ui/base/LongWorkFlags.h"
#include "ui/base/ProgressWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTreeView>

namespace sv {

namespace {

QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

// The selected text of the focused text box, when there is one.
QString FocusedSelectedText()
{
    QWidget* focused = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focused))
        return line->selectedText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focused))
        return plain->textCursor().selectedText();
    if (auto* rich = qobject_cast<QTextEdit*>(focused))
        return rich->textCursor().selectedText();
    return {};
}

// A silent rights check: false where the loud one would have aborted.
bool Passes(TPassFile* database, TInfo2Item* item, std::uint32_t flags)
{
    try {
        return dmStorage().CheckItemPolicy(database, item, flags, item->IsGroup ? flags : 0, true);
    } catch (const EAbort&) {
        return false;
    }
}

// The progress window's error state for one item; false when the user ended the paste there.
bool ReportItemError(const char* message, const QString& title, const QString& error)
{
    try {
        ShowProgressError(Text(message), title + QStringLiteral("\r\n") + error);
        return true;
    } catch (const EAbort&) {
        return false;
    }
}

} // namespace

TCopyPasteCommands::TCopyPasteCommands(const TViewCommandContext& context) : TViewCommandGroup(context) {}

void TCopyPasteCommands::BindCommands()
{
    Bind("acCopy", [this] { acCopyExecute(); });
    Bind("acCut", [this] { acCutExecute(); });
    Bind("acPaste", [this] { acPasteExecute(); });
}

// The group that made the copy or cut clears it, whichever view asks, because its own list and
// tree are the ones to repaint. Without a source this group does it.
void TCopyPasteCommands::DiscardPendingCopyCut()
{
    if (TCopyPasteCommands* source = EntryClipboard().Source())
        source->FinalizeCopyCut();
    else
        FinalizeCopyCut();
}

// Runs step on each item under a progress window and returns how many answered Done. With three
// items of which the second fails and the user goes on, the result is 2.
int TCopyPasteCommands::RunItemSteps(const char* caption, const char* errorCaption,
                                     const std::vector<TInfo2Item*>& items,
                                     const std::function<TItemStep(int, TInfo2Item&)>& step)
{
    const auto count = static_cast<int>(items.size());
    ShowProgress(Text(caption), QString(), 0, count);
    // The loop holds plain item pointers, so the view takes no input that could delete an item
    // meanwhile. The guard below enables it again on every way out, exceptions included.
    m_owner.setEnabled(false);
    const auto closeProgress = qScopeGuard([this] {
        m_owner.setEnabled(true);
        HideProgress();
    });
    int done = 0;
    for (int index = 0; index < count; ++index) {
        TInfo2Item& item = *items[static_cast<std::size_t>(index)];
        // Copied before the step, which may rename or remove the item, since an error report still
        // needs the title.
        const QString title = item.ID;
        try {
            UpdateProgress(Text(caption), title, index + 1, count);
            if (ProgressCancelled)
                throw EAbort();
            const TItemStep result = step(index, item);
            if (result == TItemStep::Stop)
                break;
            if (result == TItemStep::Done)
                ++done;
        } catch (const EAbort&) {
            // An abort has two meanings here: after a cancelled progress window it ends the loop,
            // while one thrown by the step itself skips just this item, without a message.
            if (ProgressCancelled)
                break;
        } catch (const Exception& error) {
            // Other errors are shown with the item's title, and the user decides whether the
            // remaining items still run.
            if (!ReportItemError(errorCaption, title, error.Message()))
                break;
        }
    }
    return done;
}

void TCopyPasteCommands::FinalizeCopyCut()
{
    EntryClipboard().Clear();
    m_listOrder.EntriesList()->viewport()->update();
    m_selection.FoldersTree()->viewport()->update();
    m_states.RequestUpdate();
}

void TCopyPasteCommands::acCopyExecute()
{
    // The old list goes first, even when this command then refuses, so a failed copy leaves
    // nothing behind to paste. The loop below also counts on an empty list, as it only appends.
    DiscardPendingCopyCut();
    TPassFile* database = m_database.WorkingFile();
    if (database == nullptr || m_database.ViewLocked())
        return;
    const TViewMode mode = m_selection.ListMode();
    if (mode != vmNormal && mode != vmTrash && mode != vmSearch)
        return;
    const QString selectedText = FocusedSelectedText();
    // Text selected in a focused text box wins over the entries: it is copied as text, and the
    // entry clipboard stays empty.
    if (!selectedText.isEmpty()) {
        CopyItemToClipboard(m_selection.ActiveInfoItem(), 0, selectedText);
        return;
    }
    TEntryClipboard& clipboard = EntryClipboard();
    if (m_selection.FoldersTree()->hasFocus()) {
        const TFolderTreeNode* node = m_selection.SelectedFolderNode();
        // The root node and a node whose collection has no owning folder stand for no item that
        // could be copied.
        if (node == nullptr || node->Level() == 0 || node->Data.Entries == nullptr ||
            node->Data.Entries->Owner() == nullptr)
            return;
        TInfo2Item* folder = node->Data.Entries->Owner();
        // The one folder is checked loudly, so a refusal aborts the command; in a list, rows
        // without the right are just left out.
        dmStorage().CheckItemPolicy(database, folder, rights::Read, rights::Read, false);
        clipboard.CopyList = {folder};
    } else {
        for (TInfo2Item* item : m_selection.SelectedListItems()) {
            if (!Passes(database, item, rights::Read))
                continue;
            clipboard.CopyList.push_back(item);
            m_database.EditorView().UseItem(item);
        }
    }
    if (clipboard.CopyList.empty())
        return;
    clipboard.Marked.insert(clipboard.CopyList.begin(), clipboard.CopyList.end());
    clipboard.SetSource(m_owner, *this);
    m_listOrder.EntriesList()->viewport()->update();
    m_states.RequestUpdate();
}

void TCopyPasteCommands::acCutExecute()
{
    DiscardPendingCopyCut();
    TPassFile* database = m_database.WorkingFile();
    const TViewMode mode = m_selection.ListMode();
    // Search results can be copied but not cut.
    if (database == nullptr || m_database.ViewLocked() || (mode != vmNormal && mode != vmTrash))
        return;
    TInfo2Items* current = m_selection.ActiveInfoItems();
    if (current == nullptr)
        return;
    m_database.CheckChangesAllowed();
    TEntryClipboard& clipboard = EntryClipboard();
    QTreeView* folders = m_selection.FoldersTree();
    // The tree counts only while it has the focus; otherwise the cut concerns the rows of the
    // list.
    const TFolderTreeNode* node = folders->hasFocus() ? m_selection.SelectedFolderNode() : nullptr;
    // A cut folder leaves its parent, so the parent must allow the change.
    TInfo2Items* changed = current;
    if (node != nullptr && node->Data.Entries != nullptr && node->Data.Entries->Owner() != nullptr)
        changed = node->Data.Entries->Owner()->Collection();
    // The top level has no owning folder to ask, so there the database's own CanModify and
    // CanDelete decide.
    if (TInfo2Item* owner = changed != nullptr ? changed->Owner() : nullptr)
        dmStorage().CheckItemPolicy(database, owner, rights::Update, 0, true);
    else if (!database->CanModify || !database->CanDelete)
        throw EAbort();

    if (folders->hasFocus()) {
        if (node == nullptr || node->Level() == 0 || node->Data.Entries == nullptr ||
            node->Data.Entries->Owner() == nullptr)
            return;
        TInfo2Item* folder = node->Data.Entries->Owner();
        // A paste will take the folder away from here, so Delete is asked for beside Read.
        dmStorage().CheckItemPolicy(database, folder, rights::Read | rights::Delete, rights::Read | rights::Delete,
                                    false);
        clipboard.CutList = {folder};
    } else {
        for (TInfo2Item* item : m_selection.SelectedListItems())
            if (Passes(database, item, rights::Read | rights::Delete))
                clipboard.CutList.push_back(item);
    }
    if (clipboard.CutList.empty())
        return;
    clipboard.Marked.insert(clipboard.CutList.begin(), clipboard.CutList.end());
    clipboard.SetSource(m_owner, *this);
    m_listOrder.EntriesList()->viewport()->update();
    m_states.RequestUpdate();
}

void TCopyPasteCommands::acPasteExecute()
{
    TEntryClipboard& clipboard = EntryClipboard();
    TPassFile* database = m_database.WorkingFile();
    if (database == nullptr || m_database.ViewLocked() || clipboard.PasteRunning || m_selection.FolderCaptionEdited()) {
        DiscardPendingCopyCut();
        return;
    }
    // The flag sits in the shared clipboard, so it also holds off a paste started in another view.
    clipboard.PasteRunning = true;
    // Whichever way the paste ends, the copy or cut is used up: a copy pastes once.
    const auto finish = qScopeGuard([this, &clipboard] {
        clipboard.PasteRunning = false;
        DiscardPendingCopyCut();
        PostMessage(&m_owner, WM_UPDATE_STATUS);
    });
    m_states.UpdateActions();
    TInfo2Items* target = m_selection.ActiveInfoItems();
    if (target == nullptr || clipboard.IsEmpty())
        return;
    // Only a folder of the database takes pasted items, never the recycle bin or the templates.
    if (m_selection.ListMode() != vmNormal || target->TopCollection().FIsTrash || target->FIsTemplates)
        return;
    TCopyPasteCommands* source = clipboard.Source();
    // The source's database may have been closed since the copy or cut, and its items went with
    // it.
    if (source == nullptr || source->m_database.WorkingFile() == nullptr)
        return;
    IViewDatabase& sourceDatabase = source->m_database;
    const bool otherView = source != this;
    // Pasting into another view takes entries out of their database, so that database must allow
    // an export.
    if (otherView)
        dmStorage().CheckPolicy(sourceDatabase.WorkingFile(), rights::Export, false);
    m_database.CanCreateNewEntry(target, icPassword, false);
    // One server database on either side is enough to refuse the paste.
    if (IsServerDatabase(m_database.CurFile()) || IsServerDatabase(sourceDatabase.CurFile()))
        throw EFeatureNotAvailable();

    // Only one of the two lists is filled, since both commands clear the clipboard before they
    // begin; an empty CopyList therefore means a cut.
    const bool move = clipboard.CopyList.empty();
    // An item deleted since the copy or cut is no longer there to paste.
    const std::vector<TInfo2Item*> items =
        LiveItems(*sourceDatabase.WorkingFile(), move ? clipboard.CutList : clipboard.CopyList);
    if (items.empty())
        return;
    // Asked before the loop, while every item is still in its old place.
    if (move)
        m_database.ConfirmMoveFolders(items);

    TUniqueTitles titles(*target);
    TBatchMove batch(*target);
    const QString author = ItemAuthorName(database->ServerUser);
    bool folderPasted = false;
    TInfo2Item* last = nullptr;
    const char* caption = move ? commandtexts::IDS_118 : commandtexts::IDS_114;
    const int pasted =
        RunItemSteps(caption, move ? commandtexts::IDS_121 : commandtexts::IDS_117, items, [&](int, TInfo2Item& item) {
            // An item that does not fit the target, such as a folder copied into itself, is
            // skipped: it is neither counted nor reported as an error.
            if (move ? !TInfo2Items::CanMoveTo(item, *target) : !TInfo2Items::IsOutsideItem(item, *target))
                return TItemStep::Skipped;
            // A document's file lives in its own database's container.
            if ((!move || otherView) && HoldsDocuments(item, move))
                throw ESVException(Text(commandtexts::IDS_115));
            // Only a move within this view gets here with documents. For other items that hold
            // them the error above goes to RunItemSteps, which reports it and can go on with the
            // next item.
            if (move) {
                item.SetCDate(m_host.Now());
                batch.Add(item, &titles);
                if (otherView) {
                    FitCustomIcon(item, *database);
                    // From here on, closing this database without saving could lose the entry from
                    // both databases.
                    FHoldsMovedEntries = true;
                }
                last = &item;
            } else {
                TInfo2Item* copy = target->Add();
                // Until it is dismissed, this guard deletes the copy again when a later step
                // throws, so no half-made item stays in the target.
                auto dropCopy = qScopeGuard([target, copy] { target->Delete(target->IndexOf(copy)); });
                copy->Assign(item);
                // Set after Assign, so that the title made for the target is the one that stays.
                copy->ID = titles.Make(item.ID);
                FitCustomIcon(*copy, *database);
                DropDocuments(*copy);
                StampItemAuthor(author, *copy);
                // Items are looked up by fingerprint, so the copy needs its own to be told from
                // the original.
                copy->RenewFingerprints();
                dropCopy.dismiss();
                last = copy;
            }
            folderPasted = folderPasted || item.IsGroup;
            return TItemStep::Done;
        });
    // Reached also when the user cancelled the loop, so the moves collected up to then are still
    // completed.
    batch.Commit();

    // Whatever ended the loop, what was pasted is kept and both databases show and save it.
    if (pasted == 0)
        return;
    // A pasted folder changes the tree, so the tree is built anew; for entries from the same view
    // a refresh is enough.
    if (folderPasted || otherView)
        m_selection.BuildTree();
    else
        m_selection.RefreshCurrentView();
    // Comes after the rebuild, when the last pasted item can be found in the view.
    m_selection.DoLocateInfoItem(last);
    m_database.MarkModified(true);
    if (otherView) {
        // The remembered current item may be one that has just moved away.
        sourceDatabase.CurFile().CurrentItemFinger.clear();
        sourceDatabase.MarkModified(true);
        // Its rows may name items that are in this database now.
        source->m_selection.ForgetListedItems();
        // Follows the clearing of the list, so the rebuild does not meet rows whose items have
        // left this database.
        source->m_selection.BuildTree();
    }
}

} // namespace sv
