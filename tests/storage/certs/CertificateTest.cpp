// The certificate reader takes the files of certificate entries, which come from shared databases.
#include "storage/certs/Certificate.h"
#include "tests/storage/certs/TestCertificate.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace sv {
namespace {

const QDateTime kNotAfter(QDate(2031, 5, 6), QTime(7, 8, 9), Qt::UTC);

TEST(Certificates, PemFromTheStreamPositionOnGivesTheSummary)
{
    const test::TMadeCertificate made = test::MakeCertificate("Key Service", kNotAfter, 0x1F2E);
    QByteArray bytes = "header line\n" + made.Pem;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(12);
    const std::optional<TCertificate> certificate = ReadPEMCertificate(buffer);
    ASSERT_TRUE(certificate.has_value());
    const TCertificateSummary summary = certificate->Summary();
    EXPECT_EQ(summary.Subject, QStringLiteral("CN=Key Service"));
    EXPECT_EQ(summary.Issuer, summary.Subject);
    EXPECT_EQ(summary.NotAfter, kNotAfter);
    EXPECT_EQ(summary.NotAfter.timeSpec(), Qt::UTC);
    EXPECT_EQ(summary.SerialNumber, QStringLiteral("1F2E"));
    EXPECT_EQ(summary.Sha256.size(), 32 * 3 - 1);
    EXPECT_EQ(summary.Sha1.size(), 20 * 3 - 1);
    EXPECT_EQ(summary.Pem.toLatin1(), made.Pem);
}

TEST(Certificates, ReadingAFileTakesPemAndDer)
{
    const test::TMadeCertificate made = test::MakeCertificate("Both", kNotAfter);
    for (const QByteArray& bytes : {made.Pem, made.Der}) {
        const std::optional<TCertificate> certificate = ReadCertificate(bytes);
        ASSERT_TRUE(certificate.has_value());
        EXPECT_EQ(certificate->Summary().NotAfter, kNotAfter);
    }
    QByteArray der = made.Der;
    QBuffer buffer(&der);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(ReadPEMCertificate(buffer).has_value()) << "the PEM reader takes PEM only";
}

class NoCertificate : public ::testing::TestWithParam<QByteArray>
{};

TEST_P(NoCertificate, GivesNone)
{
    QByteArray bytes = GetParam();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(ReadPEMCertificate(buffer).has_value());
    EXPECT_FALSE(ReadCertificate(GetParam()).has_value());
}

QByteArray Cut(const QByteArray& bytes, qsizetype keep)
{
    return bytes.left(keep);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NoCertificate,
    ::testing::Values(QByteArray(), QByteArray("just some text\n"),
                      QByteArray("-----BEGIN CERTIFICATE-----\nnot base64 !!\n-----END CERTIFICATE-----\n"),
                      Cut(test::MakeCertificate("Cut", kNotAfter).Pem, 200),
                      Cut(test::MakeCertificate("Cut", kNotAfter).Der, 100),
                      // A valid certificate behind more than the limit is not read.
                      QByteArray(kCertificateReadLimit, '\n') + test::MakeCertificate("Far", kNotAfter).Pem));

} // namespace
} // namespace sv
