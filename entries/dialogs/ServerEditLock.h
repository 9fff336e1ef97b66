#pragma once

namespace sv {

class TInfo2Item;
struct TCurFile;

// The server's edit lock on an item while its dialog is open. Taken when asked for (a reconnect first),
// released when it ends: after OK, Cancel, a refused update and an exception alike. A close for an
// automatic lock releases nothing: the lock that follows signs out of the server, which keeps no lock of
// this session.
class TServerEditLock
{
public:
    TServerEditLock(const TCurFile& file, TInfo2Item& item, bool take);
    ~TServerEditLock();
    TServerEditLock(const TServerEditLock&) = delete;
    TServerEditLock& operator=(const TServerEditLock&) = delete;

    bool Held() const noexcept { return m_held; }
    // Asked for and not given.
    bool Refused() const noexcept { return m_taken && !m_held; }

private:
    const TCurFile& m_file;
    TInfo2Item& m_item;
    bool m_taken;
    bool m_held = false;
};

} // namespace sv
