#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class QIODevice;
typedef struct x509_st X509;

namespace sv {

// What the user is shown of a certificate.
struct TCertificateSummary
{
    QString Subject;
    QString Issuer;
    QDateTime NotBefore; // UTC
    QDateTime NotAfter;  // UTC
    QString SerialNumber;
    QString Sha256; // colon-separated upper-case hex
    QString Sha1;
    QString Pem;
};

// One X.509 certificate, freed with its owner.
class TCertificate
{
public:
    explicit TCertificate(X509* certificate) noexcept;
    X509* Get() const noexcept { return m_certificate.get(); }
    TCertificateSummary Summary() const;

private:
    struct TFree
    {
        void operator()(X509* certificate) const noexcept;
    };
    std::unique_ptr<X509, TFree> m_certificate;
};

// Certificates larger than this are not read: no real one comes near it.
inline constexpr qint64 kCertificateReadLimit = 1 << 20;

// The first PEM certificate in the bytes from the stream's position to its end; none without one, and
// none for more than kCertificateReadLimit bytes. No pass phrase is asked.
std::optional<TCertificate> ReadPEMCertificate(QIODevice& stream);
// A certificate file's content as PEM, else DER.
std::optional<TCertificate> ReadCertificate(const QByteArray& bytes);

} // namespace sv
