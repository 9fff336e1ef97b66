/*
 * Runs the view's commands that copy the active entry's user name, password or address, and the
 * one that opens the address. BindCommands ties the four action names to their handlers, and the
 * copy handlers differ only in the kind they pass to CopyFocused. Without an open database or an
 * active entry they do nothing.
 */
#include "view/commands/ClipboardCommands.h"

#include "view/ViewDatabase.h"
#include "view/ViewSelection.h"

#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/items/ItemOperations.h"
#include "services/datamodule/DmStorage.h"

#include <QWidget>

namespace sv {

TClipboardCommands::TClipboardCommands(const TViewCommandContext& context) : TViewCommandGroup(context) {}

void TClipboardCommands::BindCommands()
{
    Bind("acCopyUserToClip", [this] { acCopyUserToClipExecute(); });
    Bind("acCopyPassToClip", [this] { acCopyPassToClipExecute(); });
    Bind("acCopyURLToClip", [this] { acCopyURLToClipExecute(); });
    Bind("acOpenURL", [this] { acOpenURLExecute(); });
}

void TClipboardCommands::CopyFocused(int kind)
{
    if (!m_database.WorkingFile())
        return;
    if (TInfo2Item* item = m_selection.ActiveInfoItem())
        CopyItemToClipboard(item, kind);
}

void TClipboardCommands::acCopyUserToClipExecute()
{
    CopyFocused(kCopyUserName);
}

void TClipboardCommands::acCopyPassToClipExecute()
{
    CopyFocused(kCopyPassword);
}

void TClipboardCommands::acCopyURLToClipExecute()
{
    CopyFocused(kCopyURL);
}

void TClipboardCommands::acOpenURLExecute()
{
    TPassFile* const database = m_database.WorkingFile();
    if (!database)
        return;
    TInfo2Item* item = m_selection.ActiveInfoItem();
    // An entry without an address leaves before the checks, so the user meets no refusal or
    // question when there is nothing to open.
    if (!item || item->URL.isEmpty())
        return;
    dmStorage().CheckItemPolicy(database, item, rights::Use, 0, false);
    dmStorage().CheckConditionalAccess(&m_owner, database, item, false);
    OpenInfoItem(item);
}

} // namespace sv
