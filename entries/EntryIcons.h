#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace sv {

class IEntryEditorView;
class TInfo2Item;

// An icon of an entry or folder as the dialogs hold it: a standard icon by index, or a custom icon of
// the database by index and name.
struct TEntryIconChoice
{
    int ImageIndex = 0;
    bool Custom = false;
    QString Name;
};

// The icon selector and the site-icon download, which live with the view's image lists. The dialogs
// below the view reach them here; the view installs the real ones, and until then the selector tells
// the user that the feature is not available yet and the others give -1.
class IEntryIcons
{
public:
    virtual ~IEntryIcons() = default;
    // The selector over the active view's icons. choice is read as the current icon and, on OK, holds
    // the chosen one. needRebuild tells whether the database's custom icons were changed (the view's
    // image lists are then rebuilt). hideCustomTab offers the standard icons only. True on OK.
    virtual bool SelectEntryIcon(QWidget* owner, TEntryIconChoice& choice, bool& needRebuild, bool hideCustomTab);
    // Fetches the icon of the entry's web site into the icon cache and makes it the entry's custom icon
    // in view's database. The custom icon index given to the entry, or -1.
    virtual int DownloadEntryIcon(IEntryEditorView* view, TInfo2Item& entry);
    // Loads the icon file into the custom icon of that name in view's database (made when missing).
    // Its index, or -1.
    virtual int AddIconFromFile(IEntryEditorView& view, const QString& fileName, const QString& name);
};

// The installed one (the stand-in until one is installed).
IEntryIcons& EntryIcons();
// Installs a replacement (nullptr: the stand-in) and returns the one it replaces.
std::unique_ptr<IEntryIcons> SetEntryIcons(std::unique_ptr<IEntryIcons> icons);

bool SelectEntryIcon(QWidget* owner, TEntryIconChoice& choice, bool& needRebuild, bool hideCustomTab = false);
int DownloadEntryIcon(IEntryEditorView* view, TInfo2Item& entry);
int AddIconFromFile(IEntryEditorView& view, const QString& fileName, const QString& name);

} // namespace sv
