#pragma once

#include <QString>

#include <memory>

class QIODevice;

namespace sv {

class TAttachment;

// The internal viewer, which shows an attachment or a document from memory in a window of its own. Each
// call opens a new window; a content that cannot be loaded raises to the caller. Until the viewer is
// installed, each routine tells the user that the feature is not available yet.
class IFileViewer
{
public:
    virtual ~IFileViewer() = default;
    virtual void ShowAttachmentViewer(const TAttachment& attachment);
    // The stream stays the caller's: it is read from its start while loading, and never freed.
    virtual void ShowFileViewer(const QString& fileName, QIODevice& stream);
};

IFileViewer& FileViewer();
// Installs a replacement (nullptr: the stand-in) and returns the one it replaces.
std::unique_ptr<IFileViewer> SetFileViewer(std::unique_ptr<IFileViewer> viewer);

} // namespace sv
