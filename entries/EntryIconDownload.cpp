/*
 * Keeps the installed site-icon downloader and hands calls to it. The interface class is itself
 * the default in the slot, so its own bodies simply report failure: -1 for an icon index, an empty
 * file name for a fetch. Callers need no test for whether another one is installed, only their
 * normal handling of failure.
 */
#include "entries/EntryIconDownload.h"

#include "platform/Slot.h"

namespace sv {

namespace {

TSlot<IEntryIconDownload>& InstalledIconDownload()
{
    static TSlot<IEntryIconDownload> download{std::in_place_type<IEntryIconDownload>};
    return download;
}

} // namespace

int IEntryIconDownload::DownloadEntryIcon(IEntryEditorView*, TInfo2Item&)
{
    return -1;
}

int IEntryIconDownload::AddIconFromFile(IEntryEditorView&, const QString&, const QString&)
{
    return -1;
}

// The cancelled flag is not read here, so this body accepts a null pointer.
QString IEntryIconDownload::FetchEntryIcon(const QString&, const std::atomic<bool>*)
{
    return {};
}

int IEntryIconDownload::ApplyEntryIcon(IEntryEditorView&, TInfo2Item&, const QString&)
{
    return -1;
}

IEntryIconDownload& EntryIconDownload()
{
    return InstalledIconDownload().Get();
}

std::unique_ptr<IEntryIconDownload> SetEntryIconDownload(std::unique_ptr<IEntryIconDownload> download)
{
    return InstalledIconDownload().Set(std::move(download));
}

int DownloadEntryIcon(IEntryEditorView* view, TInfo2Item& entry)
{
    return EntryIconDownload().DownloadEntryIcon(view, entry);
}

int AddIconFromFile(IEntryEditorView& view, const QString& fileName, const QString& name)
{
    return EntryIconDownload().AddIconFromFile(view, fileName, name);
}

} // namespace sv
