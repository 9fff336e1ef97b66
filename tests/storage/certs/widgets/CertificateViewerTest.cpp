// The certificate viewer over a certificate made here: what it shows of the summary, and its export.
#include "storage/certs/widgets/CertificateViewer.h"

#include "ui_CertificateViewer.h"

#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/storage/certs/TestCertificate.h"
#include "tests/support/FileModes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace sv {
namespace {

const QDateTime kNotAfter(QDate(2031, 7, 9), QTime(22, 15, 30), Qt::UTC);

// Colon-separated upper-case hex of the hash of the DER bytes, computed apart from the summary.
QString Fingerprint(const QByteArray& der, QCryptographicHash::Algorithm algorithm)
{
    return QString::fromLatin1(QCryptographicHash::hash(der, algorithm).toHex(':').toUpper());
}

class CertificateViewer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    CertificateViewer()
        : m_made(test::MakeCertificate("Viewer Server", kNotAfter, 0x1a2b3c, "Viewer Root")),
          m_summary(ReadCertificate(m_made.Pem)->Summary()), m_chooser(CertificateExportChooser())
    {
        CertificateExportChooser() = [this](QWidget*, const QString& proposed) {
            m_proposed << proposed;
            return m_exportTo;
        };
    }
    ~CertificateViewer() override { CertificateExportChooser() = m_chooser; }

    QByteArray Exported() const
    {
        QFile file(m_exportTo);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    test::TMadeCertificate m_made;
    TCertificateSummary m_summary;
    TCertificateExportChooser m_chooser;
    test::TRecordingMessageBoxes m_boxes;
    test::TempDir m_folder;
    QString m_exportTo;
    QStringList m_proposed;
};

TEST_F(CertificateViewer, ShowsEveryFieldOfTheSummaryReadOnly)
{
    TfrmCertificateViewer viewer(QStringLiteral("server.pem properties"), m_summary);
    const Ui::CertificateViewerClient& form = *viewer.Form();
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("server.pem properties"));
    EXPECT_EQ(form.txtSubject->text(), QStringLiteral("CN=Viewer Server"));
    EXPECT_EQ(form.txtIssuer->text(), QStringLiteral("CN=Viewer Root"));
    EXPECT_EQ(form.txtValidFrom->text(), QStringLiteral("2030-07-09 22:15:30 GMT"));
    EXPECT_EQ(form.txtValidTo->text(), QStringLiteral("2031-07-09 22:15:30 GMT"));
    EXPECT_EQ(form.txtSerialNumber->text(), QStringLiteral("1A2B3C"));
    EXPECT_EQ(form.txtSha256->text(), Fingerprint(m_made.Der, QCryptographicHash::Sha256));
    EXPECT_EQ(form.txtSha1->text(), Fingerprint(m_made.Der, QCryptographicHash::Sha1));
    EXPECT_EQ(form.memPem->toPlainText(), QString::fromLatin1(m_made.Pem));
    EXPECT_TRUE(form.memPem->isReadOnly());
    EXPECT_TRUE(QFontInfo(form.memPem->font()).fixedPitch());
    EXPECT_TRUE(QFontInfo(form.txtSha256->font()).fixedPitch());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(CertificateViewer, ExportWritesThePemPrivatelyAndItReadsBackAsTheSameCertificate)
{
    m_exportTo = m_folder.File(QStringLiteral("exported.pem"));
    TfrmCertificateViewer viewer(QStringLiteral("server.pem properties"), m_summary);
    viewer.Form()->btnExport->click();
    EXPECT_EQ(m_proposed, QStringList{QStringLiteral("Viewer Server.pem")});
    EXPECT_EQ(test::ModeOf(m_exportTo), 0600U);
    QBuffer stream;
    stream.setData(Exported());
    stream.open(QIODevice::ReadOnly);
    const std::optional<TCertificate> read = ReadPEMCertificate(stream);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Summary().Sha256, m_summary.Sha256);
    EXPECT_EQ(read->Summary().Subject, m_summary.Subject);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(CertificateViewer, ExportWritesNothingWhenCancelledAndRefusesALinkAtTheTarget)
{
    TfrmCertificateViewer viewer(QStringLiteral("server.pem properties"), m_summary);
    viewer.Form()->btnExport->click();
    EXPECT_EQ(m_proposed.size(), 1);
    EXPECT_TRUE(QDir(m_folder.Path()).isEmpty());

    const QString victim = m_folder.Write(QStringLiteral("victim.txt"), "unchanged");
    m_exportTo = m_folder.File(QStringLiteral("link.pem"));
    ASSERT_TRUE(QFile::link(victim, m_exportTo));
    viewer.Form()->btnExport->click();
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("unchanged"));
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_EQ(m_boxes.Shown()[0].Type, mtWarning);
    EXPECT_TRUE(m_boxes.Shown()[0].Text.startsWith(QStringLiteral("Error saving certificate:\n")))
        << m_boxes.Shown()[0].Text.toStdString();
}

} // namespace
} // namespace sv
