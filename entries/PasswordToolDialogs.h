#pragma once

#include <memory>

class QWidget;

namespace sv {

class ICustomIcons;
class IEntryEditorView;
class IEntryIconList;
class TInfo2Item;
class TInfo2Items;
class TPassFile;

// What the password tools may use of a database view: the database, the folder shown and the entry.
class IPasswordToolsView
{
public:
    virtual ~IPasswordToolsView() = default;
    virtual TPassFile* ToolsDatabase() const = 0;
    virtual TInfo2Items* ToolsFolder() const = 0;
    virtual TInfo2Item* ToolsEntry() const = 0;

    // For the security check, the duplicate search and the clean-up: the view's editor view (the database's
    // record, its lists, icons and modified mark; none without a database view), the database's custom
    // icons, and the view's Edit of an entry, which takes a change into the database and marks it
    // modified. True when the entry was changed.
    virtual IEntryEditorView* ToolsEditorView() const = 0;
    virtual const ICustomIcons* ToolsCustomIcons() const = 0;
    virtual bool ToolsEditEntry(QWidget* owner, TInfo2Item& entry) = 0;
};

// The dialogs of the password tools. Each returns true when it changed the database. Until the tools
// register theirs, each tells the user that the feature is not available yet and reports no change.
class IPasswordToolDialogs
{
public:
    virtual ~IPasswordToolDialogs() = default;
    virtual bool ShowPartialPassword(QWidget* owner, IPasswordToolsView& view);
    virtual bool ShowCleanUp(QWidget* owner, IPasswordToolsView& view);
    virtual bool ShowSecurityCheck(QWidget* owner, IPasswordToolsView& view);
    // The search for entries that share a password.
    virtual bool ShowDuplicateSearch(QWidget* owner, IPasswordToolsView& view);
    // The comparison report of two versions of an entry, each from its own database, each column with the
    // icons of its entry's database.
    virtual void ShowCompareDetails(QWidget* owner, const TInfo2Item& first, const TInfo2Item& second,
                                    const IEntryIconList& firstIcons, const IEntryIconList& secondIcons);
};

IPasswordToolDialogs& PasswordToolDialogs();
// Installs a replacement (nullptr: the stand-ins) and returns the one it replaces.
std::unique_ptr<IPasswordToolDialogs> SetPasswordToolDialogs(std::unique_ptr<IPasswordToolDialogs> tools);

} // namespace sv
