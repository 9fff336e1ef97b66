// The certificate viewer as the desktop draws it, with a certificate made here.
#include "storage/certs/widgets/CertificateViewer.h"

#include "ui_CertificateViewer.h"

#include "tests/storage/certs/TestCertificate.h"
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Every visible control lies inside the window, and its text is shown whole.
void ExpectEverythingShownWhole(const QWidget& window)
{
    const QRect inside = window.rect();
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        if (!child->isVisible())
            continue;
        const QString name = child->objectName();
        const QRect area(child->mapTo(&window, QPoint(0, 0)), child->size());
        EXPECT_TRUE(inside.contains(area)) << name.toStdString();
        if (const auto* label = qobject_cast<const QLabel*>(child); label && !label->text().isEmpty()) {
            const QRect room = label->contentsRect();
            if (label->wordWrap())
                EXPECT_LE(label->heightForWidth(room.width()), label->height()) << name.toStdString();
            else
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), room.width()) << name.toStdString();
        } else if (const auto* button = qobject_cast<const QPushButton*>(child)) {
            EXPECT_LE(button->sizeHint().width(), button->width()) << name.toStdString();
        }
    }
}

TEST(CertificateViewerX11, ShowsARealCertificateWhole)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    test::EnsureWidgetsApplication();
    const test::TMadeCertificate made =
        test::MakeCertificate("Sentrova Test Server", QDateTime(QDate(2031, 7, 9), QTime(22, 15, 30), Qt::UTC),
                              0x5e17a0c4d2, "Sentrova Test Root CA");
    const TCertificateSummary summary = ReadCertificate(made.Pem)->Summary();
    TfrmCertificateViewer viewer(QStringLiteral("server.pem properties"), summary);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));

    ExpectEverythingShownWhole(viewer);
    const QPlainTextEdit& pem = *viewer.Form()->memPem;
    EXPECT_FALSE(pem.horizontalScrollBar()->isVisible()) << "a PEM line is cut off";
    EXPECT_EQ(viewer.Form()->txtSha256->text(), summary.Sha256);
    EXPECT_EQ(viewer.Form()->txtSubject->text(), QStringLiteral("CN=Sentrova Test Server"));

    const QImage image = viewer.grab().toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
    EXPECT_TRUE(image.save(QStringLiteral(SV_ARTIFACT_DIR "/certificate-viewer-x11.png")));
}

} // namespace
} // namespace sv
