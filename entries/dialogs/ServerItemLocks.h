#pragma once

#include <vector>

namespace sv {

class IEntryEditorView;
class TInfo2Item;

// The server's edit locks on the items a dialog changes together, taken in array order when the database
// lies on the server. The first refusal releases the locks taken so far and raises the silent abort. The
// locks are released in array order when this ends, except for a close for an automatic lock, whose
// sign-out keeps no lock of the session.
class TServerItemLocks
{
public:
    TServerItemLocks(IEntryEditorView& view, const std::vector<TInfo2Item*>& items);
    TServerItemLocks(const TServerItemLocks&) = delete;
    TServerItemLocks& operator=(const TServerItemLocks&) = delete;
    ~TServerItemLocks();

    bool OnServer() const noexcept { return m_onServer; }

private:
    void Release() noexcept;

    IEntryEditorView& m_view;
    std::vector<TInfo2Item*> m_locked;
    bool m_onServer;
};

// Sends the changed copy of item with UpdateFolder or UpdateItem; a refusal is shown under "Error updating
// the object on the server." and gives false.
bool SendItemUpdate(IEntryEditorView& view, TInfo2Item& copy);

} // namespace sv
