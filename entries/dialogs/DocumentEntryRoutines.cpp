/*
 * Opens the document dialog for an existing or a new entry and copies the result back to the
 * caller's item. Both routines check the rights first, then build a form around a working copy,
 * fill it, run it modally and assign the copy to the item only after a confirmed run. For an entry
 * in a server database an editable run also holds a lock on the item, taken before the form exists
 * and released after it is gone. A cancelled run leaves the item's data as it was.
 */
#include "entries/dialogs/DocumentEntryRoutines.h"

#include "ui_DocumentEntry.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "entries/EntryEditorView.h"
#include "entries/dialogs/DocumentEntry.h"
#include "entries/dialogs/EntryFileRows.h"
#include "services/datamodule/DmStorage.h"
#include "services/entries/ItemAuthor.h"
#include "services/globals/Globals.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/ServerItems.h"

#include <QApplication>

namespace sv {

namespace {

constexpr int kNewDocumentImage = 133;

bool IsServerDatabase(const IEntryEditorView& view)
{
    return view.CurFile().Location == flDIZServer;
}

// With no owner given, the active window becomes the parent; that may be null too when no window
// of the application is active.
QWidget* OwnerWindow(QWidget* owner)
{
    return owner != nullptr ? owner : QApplication::activeWindow();
}

// The form with its working copy in a collection of its own, with the entry's database and folder.
std::unique_ptr<TfrmDocumentEntry> MakeForm(QWidget* owner, IEntryEditorView& view, TInfo2Item& item)
{
    auto form = std::make_unique<TfrmDocumentEntry>(OwnerWindow(owner), view);
    TInfo2Items* collection = item.Collection();
    // An item outside any collection gets no owner folder. The collection belongs to the form, and
    // with it the working copy, so neither may be used after the form is gone.
    form->FDummyCollection =
        std::make_unique<TInfo2Items>(collection != nullptr ? collection->Owner() : nullptr, view.WorkingFile());
    form->FTempItem = form->FDummyCollection->Add();
    form->FTempItem->Assign(item);
    // Only a pointer to the caller's item is kept, so the item must outlive the form.
    form->FItem = &item;
    return form;
}

bool RunForm(TfrmDocumentEntry& form)
{
    // A copy: the hook may replace itself.
    if (const auto loaded = DocumentEntryLoaded())
        loaded(form);
    return form.exec() == QDialog::Accepted;
}

} // namespace

namespace documentdialog {

bool ShowDocumentEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item, bool readOnly)
{
    try {
        dmStorage().CheckItemPolicy(view.WorkingFile(), &item, rights::Read, 0, false);
    } catch (const std::exception&) {
        return false;
    }
    const TCurFile& file = view.CurFile();
    // Read-only viewing and offline work take no lock.
    const bool locked = IsServerDatabase(view) && !readOnly && !file.Offline;
    if (locked) {
        ServerItems().EnsureConnected(file);
        if (!ServerItems().LockItem(file, item))
            return false;
    }
    // Releases the lock on every way out, exceptions included. It is created after LockItem
    // succeeded, so a refused lock is never released. The state is tested again at the end because
    // the database may have gone offline, or the dialogs may be closing, since the lock was taken.
    struct TUnlock
    {
        IEntryEditorView& View;
        TInfo2Item& Item;
        bool Locked;
        ~TUnlock()
        {
            if (Locked && !ClosingModalDialogs() && IsServerDatabase(View) && !View.CurFile().Offline)
                ServerItems().UnlockItem(View.CurFile(), Item);
        }
    } unlock{view, item, locked};
    view.UseItem(&item);

    bool result = false;
    {
        // This inner block destroys the form and ends the modal state before the lock is released.
        TModalStateGuard modal;
        auto form = MakeForm(owner, view, item);
        form->FStatus = 2;
        form->LoadDocumentContent(item);
        form->ShowEntry(*form->FTempItem);
        form->ShowFileInfo();
        if (readOnly || (IsServerDatabase(view) && file.Offline))
            form->SetReadOnly();
        const bool editable = !form->FReadOnly;
        // The dialog runs in either case, but a read-only run gives false even when accepted, so
        // nothing is copied back.
        result = RunForm(*form) && editable;
        if (result) {
            item.Assign(*form->FTempItem);
            const TPassFile* database = view.WorkingFile();
            SetItemAuthor(database != nullptr ? database->ServerUser : QString(), item);
        }
    }
    return result;
}

bool ShowNewDocumentEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item)
{
    TPassFile* database = view.WorkingFile();
    TInfo2Items* collection = item.Collection();
    // Inside a folder the right to update that folder decides, and a refusal leaves as an
    // exception. At the top level there is no folder to ask, so CanInsert decides.
    if (TInfo2Item* folder = collection != nullptr ? collection->Owner() : nullptr)
        dmStorage().CheckItemPolicy(database, folder, rights::Update, 0, false);
    else if (database != nullptr && !database->CanInsert)
        return false;
    ServerItems().EnsureConnected(view.CurFile());

    bool result = false;
    {
        TModalStateGuard modal;
        auto form = MakeForm(owner, view, item);
        form->FStatus = 1;
        form->FTempItem->ImageIndex = kNewDocumentImage;
        // The second field holds the folder and the third the file name: "/home/u" and "a.pdf"
        // give "/home/u/a.pdf". With fewer than three fields the item's ID serves as the name.
        const TPswFields& fields = item.GetFields();
        const QString folder = fields.Count() > 1 ? fields[1]->GetValue() : QString();
        const QString name = fields.Count() > 2 ? fields[2]->GetValue() : item.ID;
        const QString path = WithDelimiter(folder) + name;
        // Loaded before the dialog is shown, so a file past the limit ends the routine without a
        // form appearing.
        form->LoadFileContent(path);
        form->TakeFileProperties(path, true);
        form->ShowFileInfo();
        form->ShowEntry(*form->FTempItem);
        // The content comes from disk and is not in the store yet; without this mark OK would
        // treat it as unchanged.
        form->FModified = true;
        result = RunForm(*form);
        if (result) {
            item.Assign(*form->FTempItem);
            SetItemAuthor(database != nullptr ? database->ServerUser : QString(), item);
        }
    }
    return result;
}

} // namespace documentdialog

} // namespace sv
