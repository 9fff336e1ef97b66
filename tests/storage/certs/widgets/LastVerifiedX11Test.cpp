// The certificate a check refused, shown afterwards as the desktop draws it.
#include "storage/certs/widgets/LastVerified.h"

#include "storage/certs/CertChainEngine.h"
#include "storage/certs/widgets/CertificateViewer.h"
#include "ui_CertificateViewer.h"

#include "tests/support/ModalDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/support/TestPki.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <cstdlib>

namespace sv {
namespace {

// Runs a real failed check first, since the viewer call has nothing to show until the engine has
// judged a certificate.
TEST(LastVerifiedX11, ShowsTheRefusedCertificate)
{
    // Qt reads this variable when the application object is created, so it must be set before the
    // next line.
    qputenv("QT_QPA_PLATFORM", "xcb");
    test::EnsureWidgetsApplication();
    test::TempDir dir;
    const test::TTestPki pki(dir.Path());
    setenv("SSL_CERT_FILE", pki.CaFile().toLocal8Bit().constData(), 1);
    TSVCertChainEngine engine;
    EXPECT_FALSE(ViewCertLastVerified(engine, nullptr)) << "nothing was checked yet";

    const QByteArray pem = pki.CertPem(QStringLiteral("selfsigned"));
    // The memory BIO reads straight from the bytes of pem without copying them, so pem has to
    // outlive it.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr),
                                                            X509_free);
    std::uint32_t status = 0;
    engine.FServerName = QStringLiteral("localhost");
    ASSERT_FALSE(engine.VerifyCert(certificate.get(), status));

    bool shown = false;
    // The handler is installed before the call that opens the dialog, because a modal viewer holds
    // that call until it is closed.
    test::WhenModalOpens<TfrmCertificateViewer>([&](TfrmCertificateViewer& viewer) {
        shown = true;
        EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Server certificate"));
        EXPECT_EQ(viewer.Form()->txtSubject->text(), QStringLiteral("CN=localhost,O=Sentrova Tests"));
        // A self-signed certificate names itself as issuer, so both fields hold the same text.
        EXPECT_EQ(viewer.Form()->txtIssuer->text(), viewer.Form()->txtSubject->text());
        const QImage image = viewer.grab().toImage();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
        EXPECT_TRUE(image.save(QStringLiteral(SV_ARTIFACT_DIR "/certificate-last-verified-x11.png")));
        viewer.accept();
    });
    EXPECT_TRUE(ViewCertLastVerified(engine, nullptr, QStringLiteral("Server certificate")));
    // Without this check the expectations in the handler could be skipped unnoticed if no viewer
    // opened.
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace sv
