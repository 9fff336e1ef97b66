#pragma once

#include <QString>

#include <atomic>
#include <memory>

namespace sv {

class IEntryEditorView;
class TInfo2Item;

// The site-icon download and the icon import that live with the view's icons, for the dialogs below the
// view. Until the view installs them each gives -1.
class IEntryIconDownload
{
public:
    virtual ~IEntryIconDownload() = default;
    // Fetches the icon of the entry's web site into the icon cache and makes it the entry's custom icon
    // in view's database: the custom icon index given to the entry, or -1.
    virtual int DownloadEntryIcon(IEntryEditorView* view, TInfo2Item& entry);
    // Loads the icon file into the custom icon of that name in view's database (made when missing): its
    // index, or -1.
    virtual int AddIconFromFile(IEntryEditorView& view, const QString& fileName, const QString& name);

    // DownloadEntryIcon in two halves for a worker thread. FetchEntryIcon touches no database and may run
    // on any thread: the cached icon file of the address's site, fetched when missing or stale, or empty.
    // Setting cancelled ends the transfer as a failure.
    virtual QString FetchEntryIcon(const QString& address, const std::atomic<bool>* cancelled);
    // On the user-interface thread: the fetched file becomes the entry's custom icon in view's database
    // (its index), or -1.
    virtual int ApplyEntryIcon(IEntryEditorView& view, TInfo2Item& entry, const QString& iconFile);
};

IEntryIconDownload& EntryIconDownload();
// Installs a replacement (nullptr: the stand-in) and returns the one it replaces.
std::unique_ptr<IEntryIconDownload> SetEntryIconDownload(std::unique_ptr<IEntryIconDownload> download);

int DownloadEntryIcon(IEntryEditorView* view, TInfo2Item& entry);
int AddIconFromFile(IEntryEditorView& view, const QString& fileName, const QString& name);

} // namespace sv
