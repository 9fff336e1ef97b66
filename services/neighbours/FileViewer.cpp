/*
 * Keeps the installed file viewer and implements the base class methods, which only tell the user
 * that the feature is missing.
 */
#include "services/neighbours/FileViewer.h"

#include "platform/Slot.h"

#include "services/neighbours/FeatureNotAvailable.h"

namespace sv {
namespace {

TSlot<IFileViewer>& Viewer()
{
    // IFileViewer has no pure virtual methods, so it can itself be the default.
    static TSlot<IFileViewer> viewer{std::in_place_type<IFileViewer>};
    return viewer;
}

} // namespace

void IFileViewer::ShowAttachmentViewer(const TAttachment&)
{
    ShowFeatureNotAvailable();
}

void IFileViewer::ShowFileViewer(const QString&, QIODevice&)
{
    ShowFeatureNotAvailable();
}

IFileViewer& FileViewer()
{
    return Viewer().Get();
}

std::unique_ptr<IFileViewer> SetFileViewer(std::unique_ptr<IFileViewer> viewer)
{
    return Viewer().Set(std::move(viewer));
}

} // namespace sv
