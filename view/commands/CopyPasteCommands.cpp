// The view's own copy, cut and paste of entries and folders, within one database and between two.
#include "view/MainView.h"
#include "view/ViewActionStates.h"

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

// The pending copy or cut ends on the view it came from, or on this one when there is none.
void DiscardPendingCopyCut(TMainView& view)
{
    if (TMainView* source = EntryClipboard().SourceView.data())
        source->FinalizeCopyCut();
    else
        view.FinalizeCopyCut();
}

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

int TMainView::RunItemSteps(const char* caption, const char* errorCaption, const std::vector<TInfo2Item*>& items,
                            const std::function<TItemStep(int, TInfo2Item&)>& step)
{
    const auto count = static_cast<int>(items.size());
    ShowProgress(Text(caption), QString(), 0, count);
    setEnabled(false);
    const auto closeProgress = qScopeGuard([this] {
        setEnabled(true);
        HideProgress();
    });
    int done = 0;
    for (int index = 0; index < count; ++index) {
        TInfo2Item& item = *items[static_cast<std::size_t>(index)];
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
            if (ProgressCancelled)
                break;
        } catch (const Exception& error) {
            if (!ReportItemError(errorCaption, title, error.Message()))
                break;
        }
    }
    return done;
}

void TMainView::FinalizeCopyCut()
{
    EntryClipboard().Clear();
    vtEntries->viewport()->update();
    vtFolders->viewport()->update();
    ActionStates().RequestUpdate();
}

void TMainView::acCopyExecute()
{
    DiscardPendingCopyCut(*this);
    if (!FWorkingFile || IsLocked)
        return;
    if (CurrentListMode != vmNormal && CurrentListMode != vmTrash && CurrentListMode != vmSearch)
        return;
    const QString selectedText = FocusedSelectedText();
    if (!selectedText.isEmpty()) {
        CopyItemToClipboard(ActiveInfoItem(), 0, selectedText);
        return;
    }
    TEntryClipboard& clipboard = EntryClipboard();
    if (vtFolders->hasFocus()) {
        const TFolderTreeNode* node = SelectedFolderNode();
        if (node == nullptr || node->Level() == 0 || node->Data.Entries == nullptr ||
            node->Data.Entries->Owner() == nullptr)
            return;
        TInfo2Item* folder = node->Data.Entries->Owner();
        dmStorage().CheckItemPolicy(FWorkingFile.get(), folder, rights::Read, rights::Read, false);
        clipboard.CopyList = {folder};
    } else {
        for (TInfo2Item* item : SelectedListItems()) {
            if (!Passes(FWorkingFile.get(), item, rights::Read))
                continue;
            clipboard.CopyList.push_back(item);
            UseItem(item);
        }
    }
    if (clipboard.CopyList.empty())
        return;
    clipboard.Marked.insert(clipboard.CopyList.begin(), clipboard.CopyList.end());
    clipboard.SourceView = this;
    vtEntries->viewport()->update();
    ActionStates().RequestUpdate();
}

void TMainView::acCutExecute()
{
    DiscardPendingCopyCut(*this);
    if (!FWorkingFile || IsLocked || (CurrentListMode != vmNormal && CurrentListMode != vmTrash))
        return;
    TInfo2Items* current = ActiveInfoItems();
    if (current == nullptr)
        return;
    CheckChangesAllowed();
    TEntryClipboard& clipboard = EntryClipboard();
    const TFolderTreeNode* node = vtFolders->hasFocus() ? SelectedFolderNode() : nullptr;
    // A cut folder leaves its parent, so the parent must allow the change.
    TInfo2Items* changed = current;
    if (node != nullptr && node->Data.Entries != nullptr && node->Data.Entries->Owner() != nullptr)
        changed = node->Data.Entries->Owner()->Collection();
    if (TInfo2Item* owner = changed != nullptr ? changed->Owner() : nullptr)
        dmStorage().CheckItemPolicy(FWorkingFile.get(), owner, rights::Update, 0, true);
    else if (!FWorkingFile->CanModify || !FWorkingFile->CanDelete)
        throw EAbort();

    if (vtFolders->hasFocus()) {
        if (node == nullptr || node->Level() == 0 || node->Data.Entries == nullptr ||
            node->Data.Entries->Owner() == nullptr)
            return;
        TInfo2Item* folder = node->Data.Entries->Owner();
        dmStorage().CheckItemPolicy(FWorkingFile.get(), folder, rights::Read | rights::Delete,
                                    rights::Read | rights::Delete, false);
        clipboard.CutList = {folder};
    } else {
        for (TInfo2Item* item : SelectedListItems())
            if (Passes(FWorkingFile.get(), item, rights::Read | rights::Delete))
                clipboard.CutList.push_back(item);
    }
    if (clipboard.CutList.empty())
        return;
    clipboard.Marked.insert(clipboard.CutList.begin(), clipboard.CutList.end());
    clipboard.SourceView = this;
    vtEntries->viewport()->update();
    ActionStates().RequestUpdate();
}

void TMainView::acPasteExecute()
{
    TEntryClipboard& clipboard = EntryClipboard();
    if (!FWorkingFile || IsLocked || clipboard.PasteRunning || GroupIsEdited) {
        DiscardPendingCopyCut(*this);
        return;
    }
    clipboard.PasteRunning = true;
    // Whichever way the paste ends, the copy or cut is used up: a copy pastes once.
    const auto finish = qScopeGuard([this, &clipboard] {
        clipboard.PasteRunning = false;
        DiscardPendingCopyCut(*this);
        PostMessage(this, WM_UPDATE_STATUS);
    });
    UpdateActions();
    TInfo2Items* target = ActiveInfoItems();
    if (target == nullptr || clipboard.IsEmpty())
        return;
    // Only a folder of the database takes pasted items, never the recycle bin or the templates.
    if (CurrentListMode != vmNormal || target->TopCollection().FIsTrash || target->FIsTemplates)
        return;
    TMainView* source = clipboard.SourceView.data();
    if (source == nullptr || source->WorkingFile() == nullptr)
        return;
    const bool otherView = source != this;
    if (otherView)
        dmStorage().CheckPolicy(source->WorkingFile(), rights::Export, false);
    CanCreateNewEntry(target, icPassword, false);
    if (IsServerDatabase(FCurFile) || IsServerDatabase(source->CurFile()))
        throw EFeatureNotAvailable();

    const bool move = clipboard.CopyList.empty();
    // An item deleted since the copy or cut is no longer there to paste.
    const std::vector<TInfo2Item*> items =
        LiveItems(*source->WorkingFile(), move ? clipboard.CutList : clipboard.CopyList);
    if (items.empty())
        return;
    if (move)
        ConfirmMoveFolders(items);

    TUniqueTitles titles(*target);
    TBatchMove batch(*target);
    const QString author = ItemAuthorName(FWorkingFile->ServerUser);
    bool folderPasted = false;
    TInfo2Item* last = nullptr;
    const char* caption = move ? commandtexts::IDS_118 : commandtexts::IDS_114;
    const int pasted =
        RunItemSteps(caption, move ? commandtexts::IDS_121 : commandtexts::IDS_117, items, [&](int, TInfo2Item& item) {
            if (move ? !TInfo2Items::CanMoveTo(item, *target) : !TInfo2Items::IsOutsideItem(item, *target))
                return TItemStep::Skipped;
            // A document's file lives in its own database's container.
            if ((!move || otherView) && HoldsDocuments(item, move))
                throw ESVException(Text(commandtexts::IDS_115));
            if (move) {
                item.SetCDate(m_host->Now());
                batch.Add(item, &titles);
                if (otherView) {
                    FitCustomIcon(item, *FWorkingFile);
                    FHoldsMovedEntries = true;
                }
                last = &item;
            } else {
                TInfo2Item* copy = target->Add();
                auto dropCopy = qScopeGuard([target, copy] { target->Delete(target->IndexOf(copy)); });
                copy->Assign(item);
                copy->ID = titles.Make(item.ID);
                FitCustomIcon(*copy, *FWorkingFile);
                DropDocuments(*copy);
                StampItemAuthor(author, *copy);
                copy->RenewFingerprints();
                dropCopy.dismiss();
                last = copy;
            }
            folderPasted = folderPasted || item.IsGroup;
            return TItemStep::Done;
        });
    batch.Commit();

    // Whatever ended the loop, what was pasted is kept and both databases show and save it.
    if (pasted == 0)
        return;
    if (folderPasted || otherView)
        BuildTree();
    else
        RefreshCurrentView();
    DoLocateInfoItem(last);
    MarkModified(true);
    if (otherView) {
        source->CurFile().CurrentItemFinger.clear();
        source->MarkModified(true);
        // Its rows may name items that are in this database now.
        source->ForgetListedItems();
        source->BuildTree();
    }
}

} // namespace sv
