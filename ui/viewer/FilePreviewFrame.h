#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QWidget>

class QAudioOutput;
class QImage;
class QLabel;
class QMediaPlayer;
class QPdfDocument;
class QPdfView;
class QPlainTextEdit;
class QScrollArea;
class QVideoWidget;

namespace sv {

// Painted where nothing can be shown: "No Preview Available", or the reason in FLastErrorText.
class TFilePreviewDefault : public QWidget
{
public:
    explicit TFilePreviewDefault(QWidget* parent = nullptr);

    void SetFileName(const QString& fileName);
    const QString& FileName() const { return FFileName; }
    bool FLastError = true;
    QString FLastErrorText = QStringLiteral("No Preview Available");

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FFileName;
};

// Shows a file's content by its extension, always from memory: pictures, SVG drawings (no scripts, no
// outside references), PDF documents, sound and video through a player that reads a buffer, and
// everything else as text. Nothing of the content is written to disk.
class TFilePreviewFrame : public QWidget
{
public:
    // Texts beyond this are shown cut, so that a huge file never freezes the window.
    static constexpr qint64 kTextLimit = 16 * 1024 * 1024;

    enum class TKind { None, Picture, Svg, Pdf, Media, Text };
    // The way a file of that name is shown (extensions compare without regard to case).
    static TKind KindOf(const QString& fileName);

    explicit TFilePreviewFrame(QWidget* parent = nullptr);
    ~TFilePreviewFrame() override;

    // Reads the stream from its start into the frame's own memory and shows it. A picture that cannot be
    // decoded raises "Invalid file format.".
    void LoadFile(const QString& fileName, QIODevice& stream);
    // Removes whatever is shown and shows "No Preview Available".
    void PreviewNoFile();

    TKind Shown() const { return m_shown; }
    QWidget* CurrentControl() const { return m_current; }
    QPlainTextEdit* TextControl() const { return FFilePreviewRichEdit; }
    QLabel* PictureControl() const { return FFilePreviewImage; }
    QMediaPlayer* MediaPlayer() const { return FFilePreviewMedia; }
    QPdfDocument* PdfDocument() const { return m_pdf; }
    bool TextWasCut() const { return m_textCut; }

private:
    void Clear();
    void ShowControl(QWidget* control, TKind kind);
    void ShowPicture(const QString& extension);
    // A picture or a drawing, centred in a scroll box.
    void ShowImage(const QImage& image, TKind kind);
    void ShowSvg();
    void ShowPdf();
    void ShowMedia();
    void ShowText(const QString& extension);

    TFilePreviewDefault* FFilePreviewDefault = nullptr;
    QLabel* FFilePreviewImage = nullptr;
    QScrollArea* FFilePreviewScrollBox = nullptr;
    QPlainTextEdit* FFilePreviewRichEdit = nullptr;
    QMediaPlayer* FFilePreviewMedia = nullptr;
    QAudioOutput* m_audio = nullptr;
    QVideoWidget* m_video = nullptr;
    QPdfDocument* m_pdf = nullptr;
    QPdfView* m_pdfView = nullptr;
    // The content, wiped when the frame is cleared; players read it through the buffer.
    QByteArray m_content;
    QBuffer m_buffer;
    QWidget* m_current = nullptr;
    TKind m_shown = TKind::None;
    bool m_textCut = false;
};

} // namespace sv
