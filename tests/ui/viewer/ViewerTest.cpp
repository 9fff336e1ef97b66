/*
 * Checks how a preview frame and the viewer windows around it show files handed over as bytes in
 * memory. Small builder functions make valid PNG, PDF and WAV data, which the frame tests pass
 * through a shared loading helper before they look at the kind shown and the control holding it.
 * The window tests go one level up: they open viewers through the installed service, pick up each
 * window with LastViewer() and check its text, its lifetime and that nothing was written to the
 * temporary folders. The platform variable has to be set before the application object exists, so
 * both fixtures do it first.
 */
#include "ui/viewer/FilePreviewFrame.h"
#include "ui/viewer/Viewer.h"

#include "core/common/Exceptions.h"
#include "core/model/Attachments.h"
#include "services/neighbours/FileViewer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDirIterator>
#include <QImage>
#include <QMediaPlayer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QLabel>
#include <QtEndian>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Bytes that no other file holds, so that a search of the temporary folders finds only copies of ours.
const QByteArray kMarker = "viewer-marker-8f3a61c2e7d94b05";

QByteArray Png(QColor colour)
{
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray Pdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // The painter must be ended before the bytes are returned, because the closing part of a PDF
    // is written only then; a copy taken earlier would be an incomplete document.
    QPainter painter(&writer);
    painter.drawText(200, 200, QStringLiteral("page one"));
    painter.end();
    return bytes;
}

// A short silent PCM sound carrying the marker in its samples.
QByteArray Wav()
{
    // The marker goes in uncompressed as the last 30 samples, so a plain byte search finds it in
    // any unchanged copy of the sound. Samples are 4000 + 30 = 4030 bytes.
    QByteArray samples = QByteArray(4000, '\0') + kMarker;
    // The four underscores hold the place of the RIFF size, which is known only once everything is
    // joined.
    QByteArray header = "RIFF____WAVEfmt ";
    const auto put32 = [&](quint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        header.append(raw, 4);
    };
    const auto put16 = [&](quint16 value) {
        char raw[2];
        qToLittleEndian(value, raw);
        header.append(raw, 2);
    };
    // The format block in the order WAV requires: block length 16, PCM, one channel, 8000 samples
    // a second, 8000 bytes a second, 1 byte per frame, 8 bits per sample. The byte rate is rate ×
    // channels × bytes per sample, so changing one of these means changing the others.
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(8000);
    put16(1);
    put16(8);
    header += "data";
    put32(quint32(samples.size()));
    QByteArray wav = header + samples;
    // The RIFF size leaves out the first 8 bytes, the tag and the size itself: 44 header bytes +
    // 4030 samples = 4074, so 4066 is written at offset 4.
    qToLittleEndian(quint32(wav.size() - 8), wav.data() + 4);
    return wav;
}

class PreviewFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
        owned = std::make_unique<TFilePreviewFrame>();
    }

    // The buffer and its bytes are gone when this returns, so whatever a test checks afterwards
    // has to work without the caller's stream.
    void Load(const QString& name, QByteArray bytes)
    {
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        stream.seek(bytes.size() / 2); // the frame reads from the start whatever the position
        owned->LoadFile(name, stream);
    }

    std::unique_ptr<TFilePreviewFrame> owned;
};

struct KindCase
{
    const char* name;
    TFilePreviewFrame::TKind kind;
};

class ExtensionKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(ExtensionKinds, DecideTheWayOfShowingIgnoringCase)
{
    EXPECT_EQ(TFilePreviewFrame::KindOf(QString::fromLatin1(GetParam().name)), GetParam().kind);
}

using K = TFilePreviewFrame::TKind;
// Mixed case in the names proves that case is ignored. Names with an unlisted extension or none at
// all, such as old.emf and README, fall to Text, where the content then decides whether there is
// anything to show.
INSTANTIATE_TEST_SUITE_P(Names, ExtensionKinds,
                         ::testing::Values(KindCase{"photo.PNG", K::Picture}, KindCase{"scan.TiFf", K::Picture},
                                           KindCase{"a.webp", K::Picture}, KindCase{"logo.SVG", K::Svg},
                                           KindCase{"doc.Pdf", K::Pdf}, KindCase{"clip.WEBM", K::Media},
                                           KindCase{"song.mp3", K::Media}, KindCase{"old.emf", K::Text},
                                           KindCase{"plan.vsdx", K::Text}, KindCase{"README", K::Text},
                                           KindCase{"letter.rtf", K::Text}));

TEST_F(PreviewFrame, AnUpperCasePngShowsAsAPicture)
{
    Load(QStringLiteral("photo.PNG"), Png(Qt::red));
    ASSERT_EQ(owned->Shown(), K::Picture);
    EXPECT_EQ(owned->PictureControl()->pixmap().size(), QSize(24, 16));
}

TEST_F(PreviewFrame, ABrokenPictureRaisesAndShowsNothing)
{
    // A damaged picture raises, unlike binary data under a text kind, which loads quietly and ends
    // as None. The frame must be left empty after the exception, with no half-built control.
    EXPECT_THROW(Load(QStringLiteral("photo.png"), "not a picture"), EInvalidFileFormat);
    EXPECT_EQ(owned->Shown(), K::None);
    EXPECT_EQ(owned->CurrentControl(), nullptr);
}

TEST_F(PreviewFrame, AnSvgDrawsWithoutScriptsOrPicturesFromOutside)
{
    test::TempDir dir;
    // The red picture really exists on disk, so a transparent area later means that the link was
    // not followed, not that its target was missing.
    const QString red = dir.Write(QStringLiteral("red.png"), Png(Qt::red));
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                           "width='40' height='40'>"
                           "<script>document.location='http://127.0.0.1:9/steal'</script>"
                           "<image x='0' y='0' width='40' height='20' xlink:href='" +
                           red.toUtf8() +
                           "'/>"
                           "<rect x='0' y='20' width='40' height='20' fill='#0000ff'/></svg>";
    Load(QStringLiteral("drawing.svg"), svg);
    ASSERT_EQ(owned->Shown(), K::Svg);
    const QImage shown = owned->PictureControl()->pixmap().toImage();
    // The drawing is 40 by 40: the linked picture would cover rows 0 to 19 and the blue rectangle
    // covers rows 20 to 39. Row 30 therefore tests the drawing and row 10 the link.
    EXPECT_EQ(shown.pixelColor(20, 30), QColor(Qt::blue)) << "the drawing itself is shown";
    EXPECT_EQ(shown.pixelColor(20, 10).alpha(), 0) << "the outside picture was not loaded";
}

TEST_F(PreviewFrame, APdfOpensFromMemory)
{
    Load(QStringLiteral("manual.pdf"), Pdf());
    ASSERT_EQ(owned->Shown(), K::Pdf);
    EXPECT_EQ(owned->PdfDocument()->pageCount(), 1);
}

TEST_F(PreviewFrame, ASoundGoesToThePlayerFromABuffer)
{
    Load(QStringLiteral("memo.wav"), Wav());
    // Without a media backend the frame reports None instead of raising, so the test is skipped
    // rather than failed.
    if (owned->Shown() == K::None)
        GTEST_SKIP() << "no media backend here";
    ASSERT_EQ(owned->Shown(), K::Media);
    ASSERT_NE(owned->MediaPlayer(), nullptr);
    EXPECT_NE(owned->MediaPlayer()->sourceDevice(), nullptr);
    EXPECT_TRUE(owned->MediaPlayer()->source().isEmpty()) << "no file or address was handed to the player";
}

struct TextCase
{
    const char* name;
    QByteArray bytes;
    QString shown; // empty: nothing can be shown
};

class TextPreview : public PreviewFrame, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextPreview, ShowsTextOrSaysNoPreview)
{
    Load(QString::fromLatin1(GetParam().name), GetParam().bytes);
    if (GetParam().shown.isEmpty()) {
        EXPECT_EQ(owned->Shown(), K::None);
        return;
    }
    ASSERT_EQ(owned->Shown(), K::Text);
    EXPECT_EQ(owned->TextControl()->toPlainText(), GetParam().shown);
    EXPECT_FALSE(owned->TextControl()->isReadOnly());
}

// The byte arrays with zeros need explicit lengths, since a plain literal would stop at the first
// zero. The lone e9 byte is not valid UTF-8 and must be read as Latin-1, while ff fe marks
// little-endian UTF-16. Tests are named by index because file names contain dots, which test names
// may not.
INSTANTIATE_TEST_SUITE_P(
    Contents, TextPreview,
    ::testing::Values(TextCase{"notes.txt", "line one\nline two", QStringLiteral("line one\nline two")},
                      TextCase{"latin.txt", "caf\xe9", QStringLiteral("caf\u00e9")},
                      TextCase{"wide.txt", QByteArray("\xff\xfeh\0i\0", 6), QStringLiteral("hi")},
                      TextCase{"letter.RTF", "{\\rtf1\\ansi {\\b Dear} caf\\'e9\\par bye}",
                               QStringLiteral("Dear caf\u00e9\nbye")},
                      TextCase{"blob.bin", QByteArray("\x7f" "ELF\0\0\x01\x02", 8), QString()},
                      TextCase{"drawing.emf", QByteArray("\x01\0\0\0\x6c\0\0\0", 8), QString()}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(PreviewFrame, AHugeTextShowsItsBeginningAndSaysSo)
{
    QByteArray line(63, 'x');
    line += '\n';
    // Lines are 64 bytes, and the division rounds down, so one extra line always takes the text
    // past the limit. With a limit of 1000, for example, 1000 / 64 + 1 = 16 lines give 1024 bytes.
    QByteArray big = line.repeated(TFilePreviewFrame::kTextLimit / line.size() + 1);
    Load(QStringLiteral("log.txt"), big);
    ASSERT_EQ(owned->Shown(), K::Text);
    EXPECT_TRUE(owned->TextWasCut());
    // A text document counts its final paragraph mark as a character, hence the minus one. The
    // text is plain ASCII, so bytes and characters agree.
    EXPECT_EQ(owned->TextControl()->document()->characterCount() - 1, TFilePreviewFrame::kTextLimit);
}

// The temporary and runtime folders pointed at a folder of the test's own while it lives, so that a search
// for stray copies never walks folders that other programs share.
class TPrivateTempFolders
{
public:
    TPrivateTempFolders()
        : m_oldTemp(qgetenv("TMPDIR")), m_oldRuntime(qgetenv("XDG_RUNTIME_DIR"))
    {
        for (const char* folder : {"tmp", "run"})
            QDir().mkpath(m_dir.File(QString::fromLatin1(folder)));
        // The XDG rules ask for a runtime folder that only its owner can enter, and Qt checks the
        // permissions too.
        QFile::setPermissions(m_dir.File(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("TMPDIR", QFile::encodeName(m_dir.File(QStringLiteral("tmp"))));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.File(QStringLiteral("run"))));
    }
    ~TPrivateTempFolders()
    {
        Restore("TMPDIR", m_oldTemp);
        Restore("XDG_RUNTIME_DIR", m_oldRuntime);
    }

    // Files anywhere below both folders that hold the marker.
    QStringList FilesHoldingMarker() const
    {
        QStringList found;
        QDirIterator it(m_dir.Path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile content(it.next());
            if (content.open(QIODevice::ReadOnly) && content.readAll().contains(kMarker))
                found << content.fileName();
        }
        return found;
    }

private:
    static void Restore(const char* name, const QByteArray& value)
    {
        // A null value records that the variable was not set at all, so it is removed again
        // instead of being left behind as an empty one.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    test::TempDir m_dir;
    QByteArray m_oldTemp;
    QByteArray m_oldRuntime;
};

TAttachment MakeAttachment(const QString& name, QByteArray bytes)
{
    TAttachment attachment;
    attachment.FileName = name;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    attachment.LoadFromStream(buffer);
    return attachment;
}

class ViewerWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
        InstallFileViewer();
    }
    void TearDown() override
    {
        // topLevelWidgets() returns its own list, so deleting windows does not disturb the loop.
        // This also removes windows left open by a test that stopped at a failed assertion.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (dynamic_cast<TfrmViewer*>(window))
                delete window;
        SetFileViewer(nullptr);
    }
};

TEST_F(ViewerWindows, TwoAttachmentsGiveTwoWindowsAndNoCopyOnDisk)
{
    // Must come before the first viewer opens, or copies written while opening would land in the
    // shared folders and escape the search.
    const TPrivateTempFolders temporaryFolders;
    FileViewer().ShowAttachmentViewer(MakeAttachment(QStringLiteral("secret.txt"), "top secret " + kMarker));
    // Taken right after each call, because LastViewer() knows only the newest window.
    TfrmViewer* first = LastViewer();
    FileViewer().ShowAttachmentViewer(MakeAttachment(QStringLiteral("memo.wav"), Wav()));
    TfrmViewer* second = LastViewer();

    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isVisible() && second->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("secret.txt - Sentrova Vault Internal Viewer"));
    // Shows that the marker really reached the viewer; otherwise finding no file with it would
    // prove nothing.
    EXPECT_TRUE(first->PreviewFrame->TextControl()->toPlainText().endsWith(QString::fromLatin1(kMarker)));
    QApplication::processEvents();
    EXPECT_EQ(temporaryFolders.FilesHoldingMarker(), QStringList());

    QPointer<TfrmViewer> closing = second;
    second->close();
    QApplication::processEvents();
    // No event loop is running here, so processEvents() alone does not carry out deferred deletes;
    // they have to be sent explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull()) << "closing frees the window";
    // The first window is still open at this point, yet LastViewer() gives null: it does not fall
    // back to an older viewer.
    EXPECT_EQ(LastViewer(), nullptr) << "the last viewer is forgotten when it goes";
}

TEST_F(ViewerWindows, TheCallersStreamIsReadFromItsStartAndLeftOpen)
{
    QByteArray bytes = "whole text";
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // Position 6 is the start of "text", so reading from the current position would show only that
    // word.
    stream.seek(6);
    FileViewer().ShowFileViewer(QStringLiteral("doc.txt"), stream);
    EXPECT_TRUE(stream.isOpen());
    EXPECT_EQ(LastViewer()->PreviewFrame->TextControl()->toPlainText(), QStringLiteral("whole text"));
}

TEST_F(ViewerWindows, AContentThatCannotBeShownRaisesAndLeavesNoWindow)
{
    QByteArray bytes = "broken";
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    EXPECT_THROW(FileViewer().ShowFileViewer(QStringLiteral("photo.jpg"), stream), EInvalidFileFormat);
    EXPECT_EQ(LastViewer(), nullptr);
}

} // namespace
} // namespace sv
