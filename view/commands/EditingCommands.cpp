// The commands whose dialogs belong to the rest of entry editing: several entries at once, the change of
// type, the categories, the global fields and the auto-complete sequences.
#include "view/MainView.h"

#include "view/commands/CommandTexts.h"

#include "core/common/Exceptions.h"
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

void TMainView::acModifySeveralExecute()
{
    if (!FWorkingFile)
        return;
    CheckChangesAllowed();
    const std::vector<TInfo2Item*> items = ChangeableEntries(FWorkingFile.get(), SelectedListItems(), false);
    if (items.empty())
        return;
    if (!EntryDialogs().ShowMultipleEntriesDialog(this, *this, items))
        return;
    RefreshCurrentView();
    MarkModified(true);
}

void TMainView::acChangeTypeExecute()
{
    if (!FWorkingFile)
        return;
    CheckChangesAllowed();
    const std::vector<TInfo2Item*> items = ChangeableEntries(FWorkingFile.get(), SelectedListItems(), true);
    if (items.empty())
        return;
    if (!EntryDialogs().ShowChangeTypeDialog(this, *this, items))
        return;
    ShowFolder(SelectedFolderNode());
    MarkModified(true);
}

void TMainView::acEditCategoriesExecute()
{
    if (!FWorkingFile)
        return;
    CheckChangesAllowed();
    QStringList lines = FWorkingFile->Categories.Items();
    if (!EntryDialogs().EditStringList(this, lines, QString::fromUtf8(commandtexts::IDS_886),
                                       QString::fromUtf8(commandtexts::IDS_887), QStringLiteral("edit-categories")))
        return;
    // The server's categories change with the server client; nothing is replaced before that.
    if (FCurFile.Location == flDIZServer && FWorkingFile->CanModify)
        throw EFeatureNotAvailable();
    FWorkingFile->Categories.Assign(lines);
    MarkModified(true);
}

void TMainView::acGlobalFieldsExecute()
{
    if (!FWorkingFile)
        return;
    CheckChangesAllowed();
    if (EntryDialogs().ShowGlobalFieldsDialog(this, *this))
        MarkModified(true);
}

void TMainView::acAutoSequencesExecute()
{
    if (!FWorkingFile)
        return;
    CheckChangesAllowed();
    TModalStateGuard modal;
    QStringList sequences = FWorkingFile->Templates;
    if (!EntryDialogs().EditAutoSequences(this, sequences))
        return;
    FWorkingFile->Templates = sequences;
    MarkModified(true);
}

} // namespace sv
