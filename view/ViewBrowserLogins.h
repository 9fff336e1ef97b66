#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace sv {

class TInfo2Item;
class TMainView;

// The view's part for the browser add-on and the hot-key fill: the sites to ignore, the logins the
// add-on captured, and the entry typed into the window a fill hot key names. Owned by the view, made in
// its constructor.
class TViewBrowserLogins
{
public:
    explicit TViewBrowserLogins(TMainView& view);
    TViewBrowserLogins(const TViewBrowserLogins&) = delete;
    TViewBrowserLogins& operator=(const TViewBrowserLogins&) = delete;

    // Whether the site is on the database's list of sites to ignore (and, for a server database, on the
    // application's).
    bool IsIgnoredURL(const QString& url) const;
    // A login the browser add-on captured on the page at url: true when the view took the entry as a new
    // one (and emptied the pointer); false when it updated a stored entry or was declined.
    bool AddNewBrowserPassword(const QString& url, std::unique_ptr<TInfo2Item>& entry);
    // The hot-key fill (216 to 219): the entry whose window title matches the window's is typed there.
    void ProcessFindAndFill(std::uint64_t window, int hotKey);

private:
    TMainView& m_view;
};

} // namespace sv
