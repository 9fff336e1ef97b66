/*
 * The TAN commands copy, edit, use up or choose the active TAN of the focused entry, and one more
 * command jumps to a selected entry's folder. Edits pass the change and policy checks before
 * anything is touched, then update the entry's change date and mark the database modified. The
 * menu callback runs after a TAN command that can alter the active TAN; it is called without a
 * test, so it must not be empty.
 */
#include "view/commands/TanCommands.h"

#include "view/ViewDatabase.h"
#include "view/ViewSelection.h"

#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "core/model/TANItems.h"
#include "databases/items/ItemOperations.h"
#include "entries/EntryDialogs.h"
#include "services/datamodule/DmStorage.h"
#include "view/ViewHost.h"

#include <QAction>

namespace sv {

TTanCommands::TTanCommands(const TViewCommandContext& context, std::function<void()> updateMenuItems)
    : TViewCommandGroup(context), UpdateMenuItems(std::move(updateMenuItems))
{
}

void TTanCommands::BindCommands()
{
    // The menu update sets the TAN commands' captions and states.
    Bind("acCopyTAN", [this] { acCopyTANExecute(); });
    Bind("acEditTAN", [this] { acEditTANExecute(); });
    Bind("acMarkTANasUsed", [this] { acMarkTANasUsedExecute(); });
    Bind("acOpenPath", [this] { acOpenPathExecute(); });
}

void TTanCommands::acCopyTANExecute()
{
    if (!m_database.WorkingFile())
        return;
    if (TInfo2Item* item = m_selection.ActiveInfoItem())
        CopyItemToClipboard(item, kCopyTAN);
}

void TTanCommands::EditActiveTAN(TInfo2Item* item, bool used)
{
    if (!m_database.WorkingFile() || item == nullptr)
        return;
    TTANItem* tan = item->TANs().GetActiveTAN();
    if (tan == nullptr)
        return;
    // Neither check's outcome is tested here, so a refusal can stop the edit only by throwing.
    // Both run before the editor opens, so no input is lost to a late refusal.
    m_database.CheckChangesAllowed();
    dmStorage().CheckItemPolicy(m_database.WorkingFile(), item, rights::Update, 0, false);
    if (!ShowTANEditor(*tan, used, &item->TANs()))
        return;
    item->SetCDate(m_host.Now());
    // A used TAN is no longer the active one: the next unused TAN is.
    if (tan->Used > 1)
        item->TANs().SetActiveTAN(nullptr);
    m_database.MarkModified(true);
}

void TTanCommands::acEditTANExecute()
{
    if (!m_database.WorkingFile())
        return;
    // The menus are updated after a cancelled edit too, as EditActiveTAN does not report whether
    // it changed anything.
    EditActiveTAN(m_selection.ActiveInfoItem(), false);
    UpdateMenuItems();
}

void TTanCommands::acMarkTANasUsedExecute()
{
    // Without a database the selection is not asked, and the null item makes the call below do
    // nothing.
    MarkActiveTANUsed(m_database.WorkingFile() ? m_selection.ActiveInfoItem() : nullptr);
}

void TTanCommands::MarkActiveTANUsed(TInfo2Item* item)
{
    if (!m_database.WorkingFile() || item == nullptr)
        return;
    m_database.CheckChangesAllowed();
    dmStorage().CheckItemPolicy(m_database.WorkingFile(), item, rights::Update, 0, false);
    TTANItems& tans = item->TANs();
    // The use date is set before the active TAN is cleared, so the stamped TAN no longer counts as
    // unused when the next one is looked for.
    if (TTANItem* active = tans.GetActiveTAN()) {
        active->Used = m_host.Now();
        item->SetCDate(m_host.Now());
    }
    tans.SetActiveTAN(nullptr);
    UpdateMenuItems();
    m_database.MarkModified(true);
}

void TTanCommands::TANMenuItemClick(const QAction* item)
{
    // The action carries a list of two values: the entry's fingerprint and the TAN's index.
    const QVariantList tag = item ? item->data().toList() : QVariantList();
    TInfo2Item* focused = m_database.WorkingFile() ? m_selection.ActiveInfoItem() : nullptr;
    // The menu was filled for one entry; chosen after the focus moved, it changes nothing.
    if (focused && tag.size() == 2 && focused->FingerPrint == tag[0].toString()) {
        TTANItems& tans = focused->TANs();
        const qsizetype index = qsizetype(tag[1].toLongLong());
        // The entry may have lost TANs since the menu was filled: index 2 is accepted with three
        // TANs and ignored with two.
        if (index >= 0 && index < tans.Count())
            tans.SetActiveTAN(tans[index]);
    }
    UpdateMenuItems();
}

void TTanCommands::acOpenPathExecute()
{
    if (!m_database.WorkingFile())
        return;
    // This works on the list selection, not on the focused entry, and takes its first item.
    const std::vector<TInfo2Item*> selected = m_selection.SelectedListItems();
    if (!selected.empty())
        m_selection.LocateInfoItem(selected.front());
}

} // namespace sv
