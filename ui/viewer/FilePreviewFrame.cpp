/*
 * Shows the content of a stream inside a widget, choosing the viewer by the file name's extension
 * alone. LoadFile empties the frame, reads the whole stream into m_content and hands it to one
 * Show method, which builds its control and ends in ShowControl. The PDF document and the media
 * player go on reading m_content through m_buffer after loading, so both must stay alive until
 * Clear has shut those readers down. Undecodable pictures, drawings and PDFs throw
 * EInvalidFileFormat, while binary data met as text, and media errors reported during playback,
 * lead to the "No Preview Available" control.
 */
#include "ui/viewer/FilePreviewFrame.h"

#include "core/common/Exceptions.h"
#include "core/common/RichText.h"
#include "core/common/TextDecoding.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <cstring>

namespace sv {
namespace {

constexpr std::array kPictures{".bmp", ".gif", ".ico", ".jfif", ".jpe", ".jpeg", ".jpg",
                               ".png", ".tif", ".tiff", ".webp"};
constexpr std::array kMedia{".aac", ".adt", ".adts", ".aif", ".aifc", ".aiff", ".asf", ".asx", ".au", ".avi",
                            ".cda", ".dvr-ms", ".flv", ".ivf", ".m2ts", ".m3u", ".m4a", ".m4v", ".mid", ".midi",
                            ".mkv", ".m1v", ".mov", ".mp2", ".mp3", ".mp4", ".mp4v", ".mpa", ".mpe", ".mpeg",
                            ".mpg", ".rmi", ".snd", ".swf", ".3g2", ".3gp2", ".3gp", ".3gpp", ".wav", ".wax",
                            ".wm", ".wma", ".wmd", ".wms", ".wmv", ".wmx", ".wmz", ".wpl", ".wvx", ".webm"};

// A drawing is shown at most this large on a side, so that a declared giant size costs no memory.
constexpr int kSvgSideLimit = 4096;

// Compares the whole extension, dot included and case ignored: ".JPG" matches ".jpg", and an empty
// extension matches nothing.
template <std::size_t N>
bool Listed(const std::array<const char*, N>& list, const QString& extension)
{
    for (const char* known : list)
        if (extension.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The dot stays in the result and only the last one counts: "a.tar.gz" gives ".gz", "README" gives
// an empty string.
QString ExtensionOf(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot) : QString();
}

// The drawing without anything that reaches outside it: an <image> is kept only when its picture is
// inline ("data:"), and scripts and foreign objects go. Nothing here runs scripts, and the document
// type's entities are never fetched; this keeps the renderer from opening local files by reference.
QByteArray SelfContainedSvg(const QByteArray& svg)
{
    QXmlStreamReader reader(svg);
    QByteArray cleaned;
    QXmlStreamWriter writer(&cleaned);
    // Depth inside a dropped element. For a script element holding one child it runs 1, 2, 1, 0,
    // so the end tag of the script itself is dropped too and writing resumes right after it.
    int skipping = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            bool outside = name == u"script" || name == u"foreignObject";
            // The local name is compared, so both "href" and "xlink:href" are caught. A "use"
            // element may also point to "#id", which stays within the drawing.
            if (name == u"image" || name == u"use" || name == u"feImage") {
                for (const QXmlStreamAttribute& attribute : reader.attributes())
                    if (attribute.name() == u"href" && !attribute.value().startsWith(u"data:") &&
                        !(name == u"use" && attribute.value().startsWith(u"#")))
                        outside = true;
            }
            if (skipping > 0 || outside) {
                ++skipping;
                continue;
            }
        } else if (reader.isEndElement() && skipping > 0) {
            --skipping;
            continue;
        }
        if (skipping == 0 && !reader.isDTD())
            writer.writeCurrentToken(reader);
    }
    // Malformed XML also ends the loop, so the error has to be checked here, or a half-copied
    // drawing would be returned.
    if (reader.hasError())
        throw EInvalidFileFormat();
    return cleaned;
}

} // namespace

TFilePreviewDefault::TFilePreviewDefault(QWidget* parent) : QWidget(parent) {}

void TFilePreviewDefault::SetFileName(const QString& fileName)
{
    // No shell preview handlers here: the control always says that nothing can be shown.
    FFileName = fileName;
    FLastError = true;
    FLastErrorText = QStringLiteral("No Preview Available");
    update();
}

void TFilePreviewDefault::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(parentWidget() ? parentWidget()->font() : font());
    painter.setPen(palette().color(QPalette::Inactive, QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine,
                     FLastErrorText.isEmpty() ? QStringLiteral("No Preview Available") : FLastErrorText);
}

// Looks at the name only, never at the content. Unknown and missing extensions fall through to
// Text, where ShowText then sorts out binary data.
TFilePreviewFrame::TKind TFilePreviewFrame::KindOf(const QString& fileName)
{
    const QString extension = ExtensionOf(fileName);
    if (Listed(kPictures, extension))
        return TKind::Picture;
    if (extension.compare(QStringLiteral(".svg"), Qt::CaseInsensitive) == 0)
        return TKind::Svg;
    if (extension.compare(QStringLiteral(".pdf"), Qt::CaseInsensitive) == 0)
        return TKind::Pdf;
    if (Listed(kMedia, extension))
        return TKind::Media;
    return TKind::Text;
}

TFilePreviewFrame::TFilePreviewFrame(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TFilePreviewFrame::~TFilePreviewFrame()
{
    // Needed although Qt deletes child objects itself: the player has no parent, and the members
    // m_buffer and m_content would be gone before the base class deletes the PDF document that
    // reads them.
    Clear();
}

void TFilePreviewFrame::Clear()
{
    // The readers let go of m_buffer first, because it is closed and its bytes are overwritten
    // further down.
    if (FFilePreviewMedia) {
        FFilePreviewMedia->stop();
        FFilePreviewMedia->setSourceDevice(nullptr);
    }
    if (m_pdf)
        m_pdf->close();
    // Takes the PDF view away before its document. The player and the document are no widgets, so
    // they are deleted separately; the audio output goes with the player that owns it. The layout
    // stays for the next control.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    delete FFilePreviewMedia;
    delete m_pdf;
    FFilePreviewDefault = nullptr;
    FFilePreviewImage = nullptr;
    FFilePreviewScrollBox = nullptr;
    FFilePreviewRichEdit = nullptr;
    FFilePreviewMedia = nullptr;
    m_audio = nullptr;
    m_video = nullptr;
    m_pdf = nullptr;
    m_pdfView = nullptr;
    m_current = nullptr;
    m_shown = TKind::None;
    m_textCut = false;
    m_buffer.close();
    // The content may be a secret: it is overwritten before the memory goes back.
    if (!m_content.isEmpty())
        std::memset(m_content.data(), 0, static_cast<std::size_t>(m_content.size()));
    m_content.clear();
}

void TFilePreviewFrame::ShowControl(QWidget* control, TKind kind)
{
    layout()->addWidget(control);
    control->show();
    m_current = control;
    m_shown = kind;
}

void TFilePreviewFrame::PreviewNoFile()
{
    Clear();
    FFilePreviewDefault = new TFilePreviewDefault(this);
    FFilePreviewDefault->SetFileName(QString());
    ShowControl(FFilePreviewDefault, TKind::None);
}

void TFilePreviewFrame::LoadFile(const QString& fileName, QIODevice& stream)
{
    Clear();
    if (!stream.isSequential())
        stream.seek(0);
    // The file name is never opened; everything shown comes from this copy.
    m_content = stream.readAll();
    m_buffer.setBuffer(&m_content);
    m_buffer.open(QIODevice::ReadOnly);
    try {
        switch (KindOf(fileName)) {
        case TKind::Picture:
            ShowPicture(ExtensionOf(fileName));
            break;
        case TKind::Svg:
            ShowSvg();
            break;
        case TKind::Pdf:
            ShowPdf();
            break;
        case TKind::Media:
            ShowMedia();
            break;
        default:
            ShowText(ExtensionOf(fileName));
        }
    } catch (...) {
        // A Show method may have stored half-built objects in the fields before it threw; the
        // frame is left empty and the caller gets the exception.
        Clear();
        throw;
    }
    // Queued calls can run here, so after a media error the frame may already show the default
    // control when LoadFile returns.
    QCoreApplication::processEvents();
}

void TFilePreviewFrame::ShowPicture(const QString& extension)
{
    // The reader keeps Qt's allocation limit, so that a picture declaring a giant size is refused.
    QImageReader reader(&m_buffer, extension.mid(1).toLower().toLatin1());
    // The content decides the format, so a PNG named ".jpg" is still shown.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw EInvalidFileFormat();
    ShowImage(image, TKind::Picture);
}

void TFilePreviewFrame::ShowImage(const QImage& image, TKind kind)
{
    FFilePreviewScrollBox = new QScrollArea(this);
    FFilePreviewScrollBox->setFrameShape(QFrame::NoFrame);
    FFilePreviewScrollBox->setAlignment(Qt::AlignCenter);
    FFilePreviewImage = new QLabel;
    // The picture is set before setWidget, since the scroll area sizes the label from its size
    // hint at that moment. It also takes ownership of the label.
    FFilePreviewImage->setPixmap(QPixmap::fromImage(image));
    FFilePreviewScrollBox->setWidget(FFilePreviewImage);
    ShowControl(FFilePreviewScrollBox, kind);
}

void TFilePreviewFrame::ShowSvg()
{
    QSvgRenderer renderer(SelfContainedSvg(m_content));
    if (!renderer.isValid())
        throw EInvalidFileFormat();
    QSize size = renderer.defaultSize();
    if (size.isEmpty())
        size = QSize(512, 512);
    // Each side is capped on its own: 8000 x 1000 becomes 4096 x 1000.
    size = size.boundedTo(QSize(kSvgSideLimit, kSvgSideLimit)).expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    ShowImage(image, TKind::Svg);
}

void TFilePreviewFrame::ShowPdf()
{
    // Kept in the field before loading, so that Clear in LoadFile's handler removes it when the
    // check below throws.
    m_pdf = new QPdfDocument(this);
    m_pdf->load(&m_buffer);
    if (m_pdf->status() == QPdfDocument::Status::Error || m_pdf->error() != QPdfDocument::Error::None)
        throw EInvalidFileFormat();
    m_pdfView = new QPdfView(this);
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_pdfView->setDocument(m_pdf);
    ShowControl(m_pdfView, TKind::Pdf);
}

void TFilePreviewFrame::ShowMedia()
{
    FFilePreviewMedia = new QMediaPlayer;
    m_audio = new QAudioOutput(FFilePreviewMedia);
    m_video = new QVideoWidget(this);
    FFilePreviewMedia->setAudioOutput(m_audio);
    FFilePreviewMedia->setVideoOutput(m_video);
    // A backend that cannot play from memory gets no file instead: the frame says it cannot show this.
    connect(FFilePreviewMedia, &QMediaPlayer::errorOccurred, this, [this] {
        // Queued because PreviewNoFile deletes the player, which must not happen while the player
        // is still emitting this signal.
        if (m_shown == TKind::Media)
            QMetaObject::invokeMethod(this, [this] { PreviewNoFile(); }, Qt::QueuedConnection);
    });
    FFilePreviewMedia->setSourceDevice(&m_buffer);
    ShowControl(m_video, TKind::Media);
    FFilePreviewMedia->play();
}

void TFilePreviewFrame::ShowText(const QString& extension)
{
    m_textCut = m_content.size() > kTextLimit;
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(m_content.constData()),
                                 static_cast<std::size_t>(std::min<qint64>(m_content.size(), kTextLimit)));
    const TMarkedText marked = DetectByteOrderMark(bytes, TTextEncoding::Utf8);
    // The cut at kTextLimit can fall inside a multi-byte character, whose leftover bytes would
    // otherwise make the decoding of good text fail.
    const auto body = m_textCut ? WithoutPartialCharacter(marked.Text, marked.Encoding) : marked.Text;
    std::optional<QString> text = DecodeText(body, marked.Encoding);
    if (!text) {
        // Not text in any encoding we read: a NUL byte says binary content.
        if (std::memchr(body.data(), 0, body.size()) != nullptr) {
            // This runs Clear, which wipes the bytes that body points to, so nothing may use them
            // afterwards.
            PreviewNoFile();
            return;
        }
        // Bytes that fail to decode but hold no NUL are taken as text in the ANSI encoding.
        text = DecodeText(body, TTextEncoding::Ansi);
    } else if (marked.Encoding == TTextEncoding::Utf8 && text->contains(QChar(0))) {
        // NUL is a valid UTF-8 character, so binary data can decode without an error and needs
        // this second check.
        PreviewNoFile();
        return;
    }
    // Both the extension and the content must say RTF; otherwise the text is shown as it stands.
    if (extension.compare(QStringLiteral(".rtf"), Qt::CaseInsensitive) == 0 && IsRichText(*text))
        text = RtfToPlainText(*text);
    FFilePreviewRichEdit = new QPlainTextEdit(this);
    FFilePreviewRichEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The user may change the text on screen; nothing is ever saved.
    FFilePreviewRichEdit->setPlainText(text.value_or(QString()));
    ShowControl(FFilePreviewRichEdit, TKind::Text);
}

} // namespace sv
