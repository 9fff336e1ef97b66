#include "ui/viewer/FilePreviewFrame.h"
#include "ui/viewer/Viewer.h"

#include "tests/support/PictureChecks.h"
#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

#include <gtest/gtest.h>

namespace sv {
namespace {

class ViewerScreenshots : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        test::EnsureWidgetsApplication();
    }

    // Opens a viewer on the bytes, keeps its picture as build/artifacts/<name>.png and closes it.
    static void Keep(const QString& fileName, QByteArray bytes, const QString& name)
    {
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        ShowFileViewer(fileName, stream);
        TfrmViewer* viewer = LastViewer();
        ASSERT_NE(viewer, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
        // The PDF view renders its pages after it is shown: wait until the frame shows something dark.
        const auto drawn = [viewer] {
            const QImage frame = viewer->PreviewFrame->grab().toImage();
            for (int y = 0; y < frame.height(); y += 2)
                for (int x = 0; x < frame.width(); x += 2)
                    if (frame.pixelColor(x, y).lightness() < 100)
                        return true;
            return false;
        };
        EXPECT_TRUE(QTest::qWaitFor(drawn, 5000));
        // The viewer's controls lie inside it with their texts fitting.
        EXPECT_FALSE(test::KeepPicture(*viewer, name).isNull());
        delete viewer;
    }
};

TEST_F(ViewerScreenshots, APictureAPdfAndAText)
{
    QImage picture(320, 200, QImage::Format_RGB32);
    QPainter draw(&picture);
    QLinearGradient gradient(0, 0, 320, 200);
    gradient.setColorAt(0, QColor(13, 78, 136));
    gradient.setColorAt(1, QColor(217, 106, 43));
    draw.fillRect(picture.rect(), gradient);
    draw.setPen(Qt::white);
    draw.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("holiday.PNG"));
    draw.end();
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    picture.save(&pngBuffer, "PNG");
    Keep(QStringLiteral("holiday.PNG"), png, QStringLiteral("viewer-picture"));

    QByteArray pdf;
    QBuffer pdfBuffer(&pdf);
    pdfBuffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdfBuffer);
        QPainter page(&writer);
        QFont font = page.font();
        font.setPointSize(28);
        page.setFont(font);
        page.drawText(400, 800, QStringLiteral("Insurance policy"));
        font.setPointSize(12);
        page.setFont(font);
        page.drawText(400, 1400, QStringLiteral("Policy number 4711-0815, valid until 2027."));
    }
    Keep(QStringLiteral("policy.pdf"), pdf, QStringLiteral("viewer-pdf"));

    Keep(QStringLiteral("recovery-codes.txt"),
         "Recovery codes for the mail account\n\n1. 8261-0392\n2. 5530-1187\n3. 9024-7716\n",
         QStringLiteral("viewer-text"));
}

} // namespace
} // namespace sv
