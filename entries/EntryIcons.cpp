/*
 * Holds one replaceable object for choosing, downloading and importing entry icons, and forwards
 * the free functions to it. The slot starts with the interface class itself, whose bodies select
 * nothing and return -1. Each call looks the object up again, so SetEntryIcons takes effect from
 * the next call.
 */
#include "entries/EntryIcons.h"

#include "platform/Slot.h"
#include "services/neighbours/FeatureNotAvailable.h"

namespace sv {

namespace {

TSlot<IEntryIcons>& Installed()
{
    static TSlot<IEntryIcons> icons{std::in_place_type<IEntryIcons>};
    return icons;
}

} // namespace

bool IEntryIcons::SelectEntryIcon(QWidget*, TEntryIconChoice&, bool& needRebuild, bool)
{
    // The caller may pass an uninitialised flag; clearing it prevents a needless rebuild of the
    // image lists.
    needRebuild = false;
    ShowFeatureNotAvailable();
    return false;
}

int IEntryIcons::DownloadEntryIcon(IEntryEditorView*, TInfo2Item&)
{
    return -1;
}

int IEntryIcons::AddIconFromFile(IEntryEditorView&, const QString&, const QString&)
{
    return -1;
}

IEntryIcons& EntryIcons()
{
    return Installed().Get();
}

std::unique_ptr<IEntryIcons> SetEntryIcons(std::unique_ptr<IEntryIcons> icons)
{
    return Installed().Set(std::move(icons));
}

bool SelectEntryIcon(QWidget* owner, TEntryIconChoice& choice, bool& needRebuild, bool hideCustomTab)
{
    return EntryIcons().SelectEntryIcon(owner, choice, needRebuild, hideCustomTab);
}

int DownloadEntryIcon(IEntryEditorView* view, TInfo2Item& entry)
{
    return EntryIcons().DownloadEntryIcon(view, entry);
}

int AddIconFromFile(IEntryEditorView& view, const QString& fileName, const QString& name)
{
    return EntryIcons().AddIconFromFile(view, fileName, name);
}

} // namespace sv
