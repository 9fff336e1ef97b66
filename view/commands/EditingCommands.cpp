// The commands whose dialogs belong to the rest of entry editing: several entries at once, the change of
// type, the categories, the global fields and the auto-complete sequences.
#include "view/commands/EditingCommands.h"

#include "view/ViewDatabase.h"
#include "view/ViewSelection.h"
#include "view/commands/CommandTexts.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "entries/EntryDialogs.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/FeatureNotAvailable.h"

namespace sv {

namespace {

// The selected entries the user may read and change; sealed ones are left out without a word.
std::vector<TInfo2Item*> ChangeableEntries(TPassFile* database, const std::vector<TInfo2Item*>& selected,
                                           bool entriesOnly)
{
    // A refused policy check arrives as EAbort and drops just that item; another exception ends
    // the calling command. The order of the selection is kept. With entriesOnly, folders and links
    // are left out before their rights are looked at.
    std::vector<TInfo2Item*> items;
    for (TInfo2Item* item : selected) {
        if (entriesOnly && (item->IsGroup || item->IsLink))
            continue;
        try {
            dmStorage().CheckItemPolicy(database, item, rights::Read | rights::Update, 0, true);
            items.push_back(item);
        } catch (const EAbort&) {
        }
    }
    return items;
}

} // namespace

TEditingCommands::TEditingCommands(const TViewCommandContext& context) : TViewCommandGroup(context) {}

// acModifySeveralExecute has no binding here: the modify command calls it when two or more items
// are selected.
void TEditingCommands::BindCommands()
{
    Bind("acChangeType", [this] { acChangeTypeExecute(); });
    Bind("acEditCategories", [this] { acEditCategoriesExecute(); });
    Bind("acGlobalFields", [this] { acGlobalFieldsExecute(); });
    Bind("acAutoSequences", [this] { acAutoSequencesExecute(); });
}

void TEditingCommands::acModifySeveralExecute()
{
    TPassFile* const database = m_database.WorkingFile();
    if (!database)
        return;
    m_database.CheckChangesAllowed();
    // Folders and links may take part here, unlike in the change of type. If the rights leave
    // nothing over, the command ends without a dialog.
    const std::vector<TInfo2Item*> items = ChangeableEntries(database, m_selection.SelectedListItems(), false);
    if (items.empty())
        return;
    // The dialog works on the items themselves, so after a confirmation there is nothing to copy
    // back, just the view to refresh and the database to mark.
    if (!EntryDialogs().ShowMultipleEntriesDialog(&m_owner, m_database.EditorView(), items))
        return;
    m_selection.RefreshCurrentView();
    m_database.MarkModified(true);
}

void TEditingCommands::acChangeTypeExecute()
{
    TPassFile* const database = m_database.WorkingFile();
    if (!database)
        return;
    m_database.CheckChangesAllowed();
    // Passing true keeps folders and links out, so the dialog is handed plain entries alone.
    const std::vector<TInfo2Item*> items = ChangeableEntries(database, m_selection.SelectedListItems(), true);
    if (items.empty())
        return;
    if (!EntryDialogs().ShowChangeTypeDialog(&m_owner, m_database.EditorView(), items))
        return;
    // The selected folder is shown anew, where the change of several entries merely refreshes the
    // current view.
    m_selection.ShowFolder(m_selection.SelectedFolderNode());
    m_database.MarkModified(true);
}

void TEditingCommands::acEditCategoriesExecute()
{
    TPassFile* const database = m_database.WorkingFile();
    if (!database)
        return;
    m_database.CheckChangesAllowed();
    // The dialog edits a copy of the list. Cancelling returns before Assign, so the database's
    // categories stay as they were.
    QStringList lines = database->Categories.Items();
    // EditStringList wants this argument; what it leaves in it is not used here.
    QString selected;
    if (!EntryDialogs().EditStringList(&m_owner, lines, QString::fromUtf8(commandtexts::IDS_886),
                                       QString::fromUtf8(commandtexts::IDS_887), selected,
                                       QStringLiteral("edit-categories")))
        return;
    // The server's categories change with the server client; nothing is replaced before that.
    if (m_database.CurFile().Location == flDIZServer && database->CanModify)
        throw EFeatureNotAvailable();
    // The edited list replaces the old one as a whole, so categories removed in the dialog are
    // gone from it. Entries that name such a category are not touched here.
    database->Categories.Assign(lines);
    m_database.MarkModified(true);
}

void TEditingCommands::acGlobalFieldsExecute()
{
    TPassFile* const database = m_database.WorkingFile();
    if (!database)
        return;
    m_database.CheckChangesAllowed();
    // The dialog reaches the global fields through the editor view. All that is left to do here is
    // to mark the database, and a cancelled dialog does not.
    if (EntryDialogs().ShowGlobalFieldsDialog(&m_owner, m_database.EditorView()))
        m_database.MarkModified(true);
}

void TEditingCommands::acAutoSequencesExecute()
{
    TPassFile* const database = m_database.WorkingFile();
    if (!database)
        return;
    m_database.CheckChangesAllowed();
    // The modal state lasts until the function returns, so it also covers taking over the result.
    TModalStateGuard modal;
    // A working copy again: Templates is replaced after the dialog is confirmed, never while it is
    // open.
    QStringList sequences = database->Templates;
    if (!EntryDialogs().EditAutoSequences(&m_owner, sequences))
        return;
    database->Templates = sequences;
    m_database.MarkModified(true);
}

} // namespace sv
