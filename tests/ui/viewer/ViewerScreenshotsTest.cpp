#include "ui/viewer/FilePreviewFrame.h"
#include "ui/viewer/Viewer.h"

#include "tests/support/PictureChecks.h"
#include "tests/support/TestApplication.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfDocument>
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

    // Whether the picture shows something dark, as text or a drawing is on a light page.
    static bool HasDarkPixels(const QImage& picture)
    {
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2)
                if (picture.pixelColor(x, y).lightness() < 100)
                    return true;
        return false;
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
        // Only the content's own area counts: the frame's scroll bar arrows are dark before anything is drawn.
        const auto* scrolled = viewer->PreviewFrame->findChild<QAbstractScrollArea*>();
        ASSERT_NE(scrolled, nullptr) << name.toStdString();
        QWidget* content = scrolled->viewport();
        // The PDF view renders its pages after it is shown: wait until they are drawn.
        EXPECT_TRUE(QTest::qWaitFor([content] { return HasDarkPixels(content->grab().toImage()); }, 5000))
            << name.toStdString();
        // The viewer's controls lie inside it with their texts fitting.
        const QImage picture = test::KeepPicture(*viewer, name);
        ASSERT_FALSE(picture.isNull());
        const QRect area(content->mapTo(viewer, QPoint()), content->size());
        EXPECT_TRUE(HasDarkPixels(picture.copy(area))) << name.toStdString() << ": the content is not in the picture";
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
