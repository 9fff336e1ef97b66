/*
 * Opens files and attachments in viewer windows of their own. An attachment is first written into
 * a memory buffer and then takes the same path as a plain stream: a window is created and shown,
 * the stream is loaded into its preview frame, and after that the window is left to free itself on
 * closing. InstallFileViewer registers an adapter that forwards to these two functions.
 */
#include "ui/viewer/Viewer.h"

#include "ui_Viewer.h"

#include "core/model/Attachments.h"
#include "services/neighbours/FileViewer.h"
#include "ui/viewer/FilePreviewFrame.h"

#include <QBuffer>
#include <QFileInfo>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cstring>

namespace sv {
namespace {

QPointer<TfrmViewer>& LastViewerRef()
{
    // The QPointer turns null when the window is destroyed; an older viewer that is still open
    // does not take its place.
    static QPointer<TfrmViewer> last;
    return last;
}

class TFileViewer : public IFileViewer
{
public:
    // The sv:: prefix picks the free function; without it the name would find this method, which
    // would call itself without end.
    void ShowAttachmentViewer(const TAttachment& attachment) override { sv::ShowAttachmentViewer(attachment); }
    void ShowFileViewer(const QString& fileName, QIODevice& stream) override { sv::ShowFileViewer(fileName, stream); }
};

} // namespace

TfrmViewer::TfrmViewer(QWidget* owner) : QMainWindow(owner), ui(std::make_unique<Ui::TfrmViewer>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("HelpKeyword", QStringLiteral("viewer"));
    PreviewFrame = new TFilePreviewFrame(ui->pnlClient);
    PreviewFrame->setObjectName(QStringLiteral("PreviewFrame"));
    auto* layout = new QVBoxLayout(ui->pnlClient);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PreviewFrame);
    connect(ui->acClose, &QAction::triggered, this, &QWidget::close);
    LastViewerRef() = this;
}

TfrmViewer::~TfrmViewer() = default;

void TfrmViewer::Load(const QString& fileName, QIODevice& stream)
{
    FFileName = fileName;
    setWindowTitle(QStringLiteral("%1 - Sentrova Vault Internal Viewer").arg(QFileInfo(fileName).fileName()));
    PreviewFrame->LoadFile(fileName, stream);
    if (PreviewFrame->TextWasCut())
        statusBar()->showMessage(QStringLiteral("The file is larger than 16 MB: only its beginning is shown."));
}

TfrmViewer* LastViewer()
{
    return LastViewerRef().data();
}

void ShowFileViewer(const QString& fileName, QIODevice& stream)
{
    // The pointer owns the window until release, so an exception from Load destroys the window
    // although it is already visible.
    auto viewer = std::make_unique<TfrmViewer>();
    viewer->show();
    viewer->Load(fileName, stream);
    viewer.release(); // owned by itself from here: closing frees it
}

void ShowAttachmentViewer(const TAttachment& attachment)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadWrite);
    attachment.SaveToStream(buffer);
    buffer.seek(0);
    try {
        ShowFileViewer(attachment.FileName, buffer);
    } catch (...) {
        std::memset(data.data(), 0, static_cast<std::size_t>(data.size()));
        throw;
    }
    // The frame keeps its own copy; this one is wiped before it goes.
    std::memset(data.data(), 0, static_cast<std::size_t>(data.size()));
}

void InstallFileViewer()
{
    SetFileViewer(std::make_unique<TFileViewer>());
}

} // namespace sv
