/*
 * Holds one item's server lock for as long as the object lives: the constructor reconnects and
 * locks when asked, and the destructor unlocks only a lock it got.
 */
#include "entries/dialogs/ServerEditLock.h"

#include "services/globals/Globals.h"
#include "services/neighbours/ServerItems.h"

namespace sv {

TServerEditLock::TServerEditLock(const TCurFile& file, TInfo2Item& item, bool take)
    : m_file(file), m_item(item), m_taken(take)
{
    if (!take)
        return;
    ServerItems().EnsureConnected(file);
    m_held = ServerItems().LockItem(file, item);
}

TServerEditLock::~TServerEditLock()
{
    if (m_held && !ClosingModalDialogs())
        ServerItems().UnlockItem(m_file, m_item);
}

} // namespace sv
