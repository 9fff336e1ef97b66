#pragma once

#include "entries/EntryIconDownload.h"

#include <QString>

namespace sv {

// The folder of the site-icon cache, "Icons" in the data folder.
QString IconCacheFolder();
// The cache file of a site's icon, "<site>.ico" in the folder; empty for a site name that could name
// another place (empty, ".", "..", a separator or NUL) or whose file lies outside the folder.
QString IconCacheFileName(const QString& folder, const QString& site);
// Only web addresses get a site icon: "https://", "http://" or "www." at the start, letter case kept.
bool IsSiteIconAddress(const QString& address);

// The site-icon download and the icon import of the views' icon lists. The download runs on a worker
// while the caller waits in its modal state, with the wait screen and its Cancel after a moment.
class TViewEntryIconDownload : public IEntryIconDownload
{
public:
    int DownloadEntryIcon(IEntryEditorView* view, TInfo2Item& entry) override;
    int AddIconFromFile(IEntryEditorView& view, const QString& fileName, const QString& name) override;
    QString FetchEntryIcon(const QString& address, const std::atomic<bool>* cancelled) override;
    int ApplyEntryIcon(IEntryEditorView& view, TInfo2Item& entry, const QString& iconFile) override;
};

void InstallViewEntryIcons();

} // namespace sv
