/*
 * Locks a group of items on the server for a dialog that changes them together, and sends the
 * changed copies afterwards. A database stored elsewhere needs no lock, so the constructor then
 * stops at once and the destructor finds an empty list.
 */
#include "entries/dialogs/ServerItemLocks.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "entries/EntryEditorView.h"
#include "services/globals/Globals.h"
#include "services/globals/MessageBoxes.h"
#include "services/neighbours/ServerItems.h"
#include "ui/base/FormTexts.h"

namespace sv {

TServerItemLocks::TServerItemLocks(IEntryEditorView& view, const std::vector<TInfo2Item*>& items)
    : m_view(view), m_onServer(view.CurFile().Location == flDIZServer)
{
    if (!m_onServer)
        return;
    ServerItems().EnsureConnected(view.CurFile());
    // Reserving first means push_back cannot fail for want of memory after the server has granted
    // a lock, which would leave that lock unrecorded.
    m_locked.reserve(items.size());
    for (TInfo2Item* item : items) {
        if (!ServerItems().LockItem(view.CurFile(), *item)) {
            // A constructor that throws gets no destructor call, so the locks taken so far must be
            // released by hand here.
            Release();
            throw EAbort();
        }
        m_locked.push_back(item);
    }
}

TServerItemLocks::~TServerItemLocks()
{
    if (!ClosingModalDialogs())
        Release();
}

void TServerItemLocks::Release() noexcept
{
    for (TInfo2Item* item : m_locked) {
        try {
            ServerItems().UnlockItem(m_view.CurFile(), *item);
        } catch (...) {
            // An unlock that fails leaves the server's lock to time out; the others still go.
        }
    }
    m_locked.clear();
}

bool SendItemUpdate(IEntryEditorView& view, TInfo2Item& copy)
{
    const bool accepted = copy.IsGroup ? ServerItems().UpdateFolder(view.CurFile(), copy)
                                       : ServerItems().UpdateItem(view.CurFile(), copy);
    if (!accepted)
        MessageBoxes().ShowMessage(mtWarning,
                                   FormText("strSErrorUpdatingObject", "Error updating the object on the server."),
                                   ServerItems().LastServerResponse());
    return accepted;
}

} // namespace sv
