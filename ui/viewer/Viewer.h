#pragma once

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QIODevice;

namespace Ui {
class TfrmViewer;
}

namespace sv {

class TAttachment;
class TFilePreviewFrame;

// "%s - Sentrova Vault Internal Viewer": one non-modal window per file shown, freed when closed.
class TfrmViewer : public QMainWindow
{
public:
    explicit TfrmViewer(QWidget* owner = nullptr);
    ~TfrmViewer() override;

    // Loads the stream into the frame; raises when it cannot be shown.
    void Load(const QString& fileName, QIODevice& stream);

    std::unique_ptr<Ui::TfrmViewer> ui;
    QString FFileName;
    TFilePreviewFrame* PreviewFrame;
};

// The last viewer opened while it is open; nothing otherwise.
TfrmViewer* LastViewer();

// Each call opens a new viewer window. A content that cannot be shown raises, and no window stays.
void ShowAttachmentViewer(const TAttachment& attachment);
void ShowFileViewer(const QString& fileName, QIODevice& stream);

// Puts the viewer behind the program's viewer seam.
void InstallFileViewer();

} // namespace sv
