/*
 * Decides what becomes of a login captured in the browser, and whether its site is to be left
 * alone. A captured login is first compared with the entry a hot key filled moments ago, then
 * searched for among the stored ones. Without a match it passes the view's creation checks and
 * becomes a new entry; with one, the stored entry takes over the new values, and a server database
 * is updated under an item lock before the view is marked modified.
 */
#include "view/ViewBrowserLogins.h"

#include "view/MainView.h"
#include "view/lists/ViewLists.h"

#include "core/common/Urls.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/browsers/Browsers.h"
#include "services/datamodule/DmStorage.h"
#include "services/entries/ItemAuthor.h"
#include "services/globals/MessageBoxes.h"
#include "services/neighbours/BrowserIntegration.h"
#include "services/neighbours/ServerItems.h"
#include "services/settings/SettingsContainer.h"
#include "ui/base/TickCount.h"
#include "view/HotKeyFill.h"
#include "view/ViewChanges.h"

#include <QApplication>

namespace sv {
namespace {

// A login captured this soon after a hot-key fill belongs to the entry filled.
constexpr std::uint32_t kRecentFillMs = 20000;

// Needs a fill less than 20000 ms old and the same login, ignoring case. A fill at tick 100000
// still matches a capture at 115000 (15000 ms), but no longer one at 120000, since the limit
// itself is excluded.
TInfo2Item* RecentlyFilled(const TPassFile& database, const TInfo2Item& newEntry)
{
    TInfo2Item* filled = LastFilledEntry(database);
    if (!filled || TickCount() - LastFill().Tick >= kRecentFillMs)
        return nullptr;
    // An exception while reading either login counts as no match, so the caller goes on to the
    // ordinary search.
    try {
        return filled->GetLogin().compare(newEntry.GetLogin(), Qt::CaseInsensitive) == 0 ? filled : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

TViewBrowserLogins::TViewBrowserLogins(TMainView& view) : m_view(view) {}

bool TViewBrowserLogins::IsIgnoredURL(const QString& url) const
{
    // An empty address or a view without a database counts as not ignored.
    if (url.isEmpty())
        return false;
    const TPassFile* database = m_view.WorkingFile();
    if (!database)
        return false;
    if (IsSiteIgnored(url, database->SitesToIgnore.Items()))
        return true;
    if (database->SVServer.isEmpty())
        return false;
    const TSettingsContainer* settings = dmStorage().AppSettings();
    return settings && IsSiteIgnored(url, settings->SitesToIgnoreStatic);
}

bool TViewBrowserLogins::AddNewBrowserPassword(const QString& url, std::unique_ptr<TInfo2Item>& entry)
{
    TPassFile* database = m_view.WorkingFile();
    if (!database || !entry)
        return false;
    QWidget* parent = QApplication::activeWindow();
    TInfo2Item* existing = RecentlyFilled(*database, *entry);
    if (!existing)
        existing = FindExistingLogin(parent, url, *entry);

    if (!existing) {
        // Stays null when the prompt names no collection; the entry then goes to the top-level
        // passwords.
        TInfo2Items* target = nullptr;
        if (!ShowAddPasswordPrompt(parent, *entry, target))
            return false;
        if (!target)
            target = &database->Passwords();
        // Raises when creation is refused. It runs before the release below, so the caller still
        // owns the entry in that case.
        m_view.Changes().CanCreateNewEntry(target, icPassword, true);
        // No site icon is fetched: the entry keeps the icon of its type.
        entry->RenewFingerprints();
        SetItemAuthor(database->ServerUser, *entry);
        TInfo2Item* added = entry.release();
        m_view.DoCreateNewEntry(*target, *added);
        m_view.Lists().DoLocateInfoItem(added);
        return true;
    }

    if (!existing->CanRead(true) || !existing->CanModify())
        return false;
    bool changed = false;
    const QString newPassword = entry->GetPass();
    // The stored password is replaced only by a non-empty, different one from the same address,
    // and only after the user agrees.
    if (!newPassword.isEmpty() && newPassword != existing->GetPass() && SameURL(existing->GetURL(), url) &&
        ShowUpdatePasswordPrompt(parent, *existing, *entry)) {
        existing->SetPass(newPassword);
        changed = true;
    }
    changed = changed || existing->LoginId != entry->LoginId || existing->PassId != entry->PassId ||
              existing->WndTitle != entry->WndTitle;
    if (!changed)
        return false;
    // The two ids are taken over as a pair, so an empty one never overwrites a stored id.
    if (!entry->LoginId.isEmpty() && !entry->PassId.isEmpty()) {
        existing->LoginId = entry->LoginId;
        existing->PassId = entry->PassId;
    }
    if (!database->SVServer.isEmpty()) {
        IServerItems& server = ServerItems();
        if (!server.LockItem(m_view.CurFile(), *existing)) {
            MessageBoxes().ShowMessage(mtWarning, QStringLiteral("Error locking item on server."),
                                       server.LastServerResponse());
            return false;
        }
        bool updated = false;
        try {
            updated = server.UpdateItem(m_view.CurFile(), *existing);
        } catch (...) {
            server.UnlockItem(m_view.CurFile(), *existing);
            throw;
        }
        // Released before the result is looked at, so a refused update does not leave the item
        // locked; the handler above does the same for an exception.
        server.UnlockItem(m_view.CurFile(), *existing);
        if (!updated) {
            MessageBoxes().ShowMessage(mtWarning, QStringLiteral("Error updating item on server."),
                                       server.LastServerResponse());
            return false;
        }
    }
    m_view.MarkModified(true);
    m_view.Lists().RefreshCurrentView();
    // False here too, although the stored entry changed: the captured entry was not taken over and
    // stays with the caller.
    return false;
}

} // namespace sv
