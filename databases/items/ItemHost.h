#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace sv {

class TInfo2Item;
class TPassFile;

// What the item operations need of the main window: its current database view, its clipboard timer and its
// place in the clipboard chain. The main window installs its own; until then there is no view, no timer and
// no chain. Tests install fakes.
class IItemHost
{
public:
    virtual ~IItemHost() = default;

    // Whether a database view is the current tab, and its open database (none while it shows none).
    virtual bool HasActiveView() { return false; }
    virtual TPassFile* ActiveDatabase() { return nullptr; }
    // Stamps the entry as used through the current view (use counter, last access, the server's log).
    virtual void UseItem(TInfo2Item& item) { (void)item; }

    // The main window's ClipboardTimer.
    virtual void StopClipboardTimer() {}
    virtual void StartClipboardTimer(int intervalMs) { (void)intervalMs; }

    virtual void JoinClipboardChain() {}
    virtual void LeaveClipboardChain() {}

    // The browser value of the option PrimaryBrowser; the stand-in looks it up among the installed browsers.
    virtual QString PrimaryBrowserCommand();
};

// The value of the first row "name=value" of a browser list whose name matches (letter case ignored); empty
// when none does.
QString BrowserValue(const QStringList& rows, const QString& name);

// The installed host; a stand-in until the main window installs its own.
IItemHost& ItemHost();
// Installs a replacement (nullptr: the stand-in) and returns the one it replaces.
std::unique_ptr<IItemHost> SetItemHost(std::unique_ptr<IItemHost> host);

} // namespace sv
