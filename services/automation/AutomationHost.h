#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace sv {

class TInfo2Item;
class TInfo2Items;

// What the automation service uses of the windows above it: the active database view, the main window
// and the store-password dialog. The main window installs it; without one there is no database.
class IAutomationHost
{
public:
    virtual ~IAutomationHost() = default;
    virtual bool IsTerminating() const { return false; }
    // Whether the active view holds an open database; a locked view has closed its database.
    virtual bool HasOpenDatabase() const = 0;
    // Whether it holds an open database that is not locked.
    virtual bool HasUnlockedDatabase() const = 0;
    // The folder the active view shows; none without a view.
    virtual TInfo2Items* ActiveInfoItems() const = 0;
    // Whether the database allows handing out passwords (right 0x40), asked silently.
    virtual bool MayHandOutPasswords() const = 0;
    // The store-password dialog above the caller's window parent (0: none); the user may change the entry
    // and the folder. True on "Add".
    virtual bool ShowStorePasswordDialog(std::uint32_t parent, TInfo2Item& entry, TInfo2Items*& folder) = 0;
    // Raises when an encrypted-file entry may not be created there.
    virtual void CanCreateNewEntry(TInfo2Items& folder) = 0;
    // The entry lies in folder: adds it through the view (which saves it) and refreshes the list that
    // shows the folder. Raises on failure.
    virtual void DoCreateNewEntry(TInfo2Items& folder, TInfo2Item& entry) = 0;
    // The name the entry's author is set from (the server user of a server database).
    virtual QString ServerUser() const { return {}; }
};

IAutomationHost* AutomationHost();
// Installs a host (nullptr: none) and returns the one it replaces.
std::unique_ptr<IAutomationHost> SetAutomationHost(std::unique_ptr<IAutomationHost> host);

} // namespace sv
