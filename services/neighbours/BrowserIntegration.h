#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class QWidget;

namespace sv {

class TInfo2Item;

// What the services need of the browser integration, which lives above them: choosing an entry for a
// page and the built-in browser. The integration registers the real one; tests register fakes.
class IBrowserIntegration
{
public:
    virtual ~IBrowserIntegration() = default;
    // The entry the user chose among those that match the text; nullptr when none was chosen.
    virtual TInfo2Item* SelectPasswordForURL(QWidget* parent, const QString& text) = 0;
    // Shows the entry in the built-in browser (one window for the whole run); false when it cannot.
    virtual bool ShowInternalBrowser(TInfo2Item& entry) = 0;
    // Shows the built-in browser on its start page, for no entry.
    virtual bool ShowEmptyInternalBrowser() { return false; }
};

// The registered integration (nullptr: none) and the one it replaces. Without one, no entry is chosen
// and the built-in browser cannot be shown.
std::unique_ptr<IBrowserIntegration> SetBrowserIntegration(std::unique_ptr<IBrowserIntegration> integration);

TInfo2Item* SelectPasswordForURL(QWidget* parent, const QString& text);
bool ShowInternalBrowser(TInfo2Item& entry);
// The built-in browser without an entry; without an integration the user is told that it is not available
// yet, and the answer is false.
bool ShowInternalBrowser();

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
