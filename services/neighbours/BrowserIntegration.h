#pragma once

#include "services/desktop/DesktopWindows.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace sv {

class TInfo2Item;
class TInfo2Items;

// What the services need of the browser integration, which lives above them: choosing an entry for a
// page and the built-in browser. The integration registers the real one; tests register fakes.
class IBrowserIntegration
{
public:
    virtual ~IBrowserIntegration() = default;
    // The entry the user chose among those that match the text; nullptr when none was chosen.
    virtual TInfo2Item* SelectPasswordForURL(QWidget* parent, const QString& text) = 0;
    // Forgets the choice the selection prompt remembered, so that the next request asks again.
    virtual void ClearSelectedPassword() {}
    // Shows the entry in the built-in browser (one window for the whole run); false when it cannot.
    virtual bool ShowInternalBrowser(TInfo2Item& entry) = 0;
    // Shows the built-in browser on its start page, for no entry.
    virtual bool ShowEmptyInternalBrowser() { return false; }
    // The "Multiple entries found" chooser for the target window: the entry picked, or nullptr.
    virtual TInfo2Item* ChooseFillEntry(TWindowHandle target, const std::vector<TInfo2Item*>& entries)
    {
        (void)target;
        (void)entries;
        return nullptr;
    }
    // The chooser of the top bar's Suggest among the entries whose window title matches the target's.
    virtual TInfo2Item* ChooseSuggestEntry(TWindowHandle target, const std::vector<TInfo2Item*>& entries)
    {
        (void)target;
        (void)entries;
        return nullptr;
    }
    // A readable entry of the active database for the same site and user name as the new one, or nullptr.
    virtual TInfo2Item* FindExistingLogin(QWidget* parent, const QString& url, const TInfo2Item& newEntry)
    {
        (void)parent;
        (void)url;
        (void)newEntry;
        return nullptr;
    }
    // Asks whether to add a captured login and into which folder (none: the top level); true when agreed.
    virtual bool ShowAddPasswordPrompt(QWidget* parent, const TInfo2Item& newEntry, TInfo2Items*& target)
    {
        (void)parent;
        (void)newEntry;
        (void)target;
        return false;
    }
    // Asks whether the stored entry takes the captured new password; true when confirmed.
    virtual bool ShowUpdatePasswordPrompt(QWidget* parent, const TInfo2Item& existing, const TInfo2Item& newEntry)
    {
        (void)parent;
        (void)existing;
        (void)newEntry;
        return false;
    }
};

// The registered integration (nullptr: none) and the one it replaces. Without one, no entry is chosen
// and the built-in browser cannot be shown.
std::unique_ptr<IBrowserIntegration> SetBrowserIntegration(std::unique_ptr<IBrowserIntegration> integration);

TInfo2Item* SelectPasswordForURL(QWidget* parent, const QString& text);
void ClearSelectedPassword();
bool ShowInternalBrowser(TInfo2Item& entry);
// The built-in browser without an entry; without an integration the user is told that it is not available
// yet, and the answer is false.
bool ShowInternalBrowser();
// The registered integration's chooser; none without an integration, whose stand-in the caller shows.
std::optional<TInfo2Item*> ChooseFillEntry(TWindowHandle target, const std::vector<TInfo2Item*>& entries);
std::optional<TInfo2Item*> ChooseSuggestEntry(TWindowHandle target, const std::vector<TInfo2Item*>& entries);
// Without an integration these find nothing and decline.
TInfo2Item* FindExistingLogin(QWidget* parent, const QString& url, const TInfo2Item& newEntry);
bool ShowAddPasswordPrompt(QWidget* parent, const TInfo2Item& newEntry, TInfo2Items*& target);
bool ShowUpdatePasswordPrompt(QWidget* parent, const TInfo2Item& existing, const TInfo2Item& newEntry);

// The entry whose address was last opened in an external browser, so that the page's logins can prefer
// it shortly after.
struct TLastLaunchedEntry
{
    TInfo2Item* Entry = nullptr;
    std::int64_t TickCount = 0; // milliseconds of the monotonic clock
    QString URL;
};

const TLastLaunchedEntry& LastLaunchedEntry();
void RememberLaunchedEntry(TInfo2Item* entry, const QString& url);
// Forgets the entry when it goes away, so no one reads a dangling pointer.
void ForgetLaunchedEntry(const TInfo2Item* entry);

} // namespace sv
