/*
 * Reads X.509 certificates and turns them into display texts. ReadPEMCertificate and
 * ReadCertificate both enforce kCertificateReadLimit, try FromPem, and return a TCertificate that
 * owns the OpenSSL object; ReadCertificate alone falls back to DER. Summary asks the helpers for
 * the separate texts, and they give an empty or invalid value for a part OpenSSL cannot deliver,
 * so the other parts are still shown.
 */
#include "storage/certs/Certificate.h"

#include <QIODevice>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <ctime>

namespace sv {
namespace {

struct TBioFree
{
    void operator()(BIO* bio) const noexcept { BIO_free(bio); }
};
using TBio = std::unique_ptr<BIO, TBioFree>;

// The BIO reads bytes in place without a copy, so the array must outlive it. The readers' size
// limit keeps the length within int.
TBio MemoryBio(const QByteArray& bytes)
{
    TBio bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
    return bio;
}

QString BioText(BIO* bio)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return length > 0 ? QString::fromUtf8(data, qsizetype(length)) : QString();
}

QString NameText(const X509_NAME* name)
{
    TBio bio(BIO_new(BIO_s_mem()));
    if (!bio || name == nullptr)
        return {};
    // With ASN1_STRFLGS_ESC_MSB taken out, letters beyond ASCII come out as UTF-8, which BioText
    // decodes, and not as backslash escapes.
    X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    return BioText(bio.get());
}

QDateTime TimeOf(const ASN1_TIME* time)
{
    std::tm parts{};
    // OpenSSL takes a null time as the current time, hence the test before the call.
    if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1)
        return {};
    // tm counts years from 1900 and months from 0: July 2031 arrives as 131 and 6.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

QString Fingerprint(X509* certificate, const EVP_MD* digest)
{
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(certificate, digest, bytes, &length) != 1)
        return {};
    // Bytes 0x0a and 0xff become 0A:FF; SHA-256 gives 32 such pairs.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), int(length)).toHex(':').toUpper());
}

QString SerialText(X509* certificate)
{
    // serial belongs to the certificate; number and hex are owned here and freed below.
    const ASN1_INTEGER* serial = X509_get0_serialNumber(certificate);
    BIGNUM* number = serial ? ASN1_INTEGER_to_BN(serial, nullptr) : nullptr;
    if (number == nullptr)
        return {};
    char* hex = BN_bn2hex(number);
    const QString text = hex ? QString::fromLatin1(hex) : QString();
    OPENSSL_free(hex);
    BN_free(number);
    return text;
}

std::optional<TCertificate> FromPem(const QByteArray& bytes)
{
    const TBio bio = MemoryBio(bytes);
    if (!bio)
        return std::nullopt;
    X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
    if (certificate == nullptr) {
        ERR_clear_error(); // a failed read leaves its reasons for the next caller otherwise
        return std::nullopt;
    }
    return TCertificate(certificate);
}

} // namespace

void TCertificate::TFree::operator()(X509* certificate) const noexcept
{
    X509_free(certificate);
}

// Takes ownership, so the caller must not free the pointer. Summary needs it to be non-null.
TCertificate::TCertificate(X509* certificate) noexcept : m_certificate(certificate) {}

TCertificateSummary TCertificate::Summary() const
{
    X509* certificate = m_certificate.get();
    TCertificateSummary summary;
    summary.Subject = NameText(X509_get_subject_name(certificate));
    summary.Issuer = NameText(X509_get_issuer_name(certificate));
    summary.NotBefore = TimeOf(X509_get0_notBefore(certificate));
    summary.NotAfter = TimeOf(X509_get0_notAfter(certificate));
    summary.SerialNumber = SerialText(certificate);
    summary.Sha256 = Fingerprint(certificate, EVP_sha256());
    summary.Sha1 = Fingerprint(certificate, EVP_sha1());
    TBio bio(BIO_new(BIO_s_mem()));
    if (bio && PEM_write_bio_X509(bio.get(), certificate) == 1)
        summary.Pem = BioText(bio.get());
    return summary;
}

std::optional<TCertificate> ReadPEMCertificate(QIODevice& stream)
{
    const qint64 left = stream.isSequential() ? stream.bytesAvailable() : stream.size() - stream.pos();
    if (left > kCertificateReadLimit)
        return std::nullopt;
    // For a sequential device the size known beforehand may be too low. Asking for one byte beyond
    // the limit is enough to tell that the content is too large.
    const QByteArray bytes = stream.read(kCertificateReadLimit + 1);
    if (bytes.size() > kCertificateReadLimit)
        return std::nullopt;
    return FromPem(bytes);
}

std::optional<TCertificate> ReadCertificate(const QByteArray& bytes)
{
    if (bytes.size() > kCertificateReadLimit)
        return std::nullopt;
    if (std::optional<TCertificate> pem = FromPem(bytes))
        return pem;
    // d2i_X509 moves the pointer it is given, so it gets a local one.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    X509* certificate = d2i_X509(nullptr, &data, long(bytes.size()));
    if (certificate == nullptr) {
        ERR_clear_error();
        return std::nullopt;
    }
    return TCertificate(certificate);
}

} // namespace sv
