#include "tests/storage/certs/TestCertificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>

namespace sv::test {

TMadeCertificate MakeCertificate(const QByteArray& commonName, const QDateTime& notAfter, long serial,
                                 const QByteArray& issuerName)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"),
                                                            EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    if (!key || !certificate)
        throw std::runtime_error("no certificate made");
    X509* x = certificate.get();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    ASN1_TIME_set(X509_getm_notBefore(x), notAfter.toSecsSinceEpoch() - 86400 * 365);
    ASN1_TIME_set(X509_getm_notAfter(x), notAfter.toSecsSinceEpoch());
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.constData()), int(commonName.size()),
                               -1, 0);
    if (issuerName.isEmpty()) {
        X509_set_issuer_name(x, name);
    } else {
        std::unique_ptr<X509_NAME, decltype(&X509_NAME_free)> issuer(X509_NAME_new(), X509_NAME_free);
        X509_NAME_add_entry_by_txt(issuer.get(), "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(issuerName.constData()),
                                   int(issuerName.size()), -1, 0);
        X509_set_issuer_name(x, issuer.get());
    }
    X509_set_pubkey(x, key.get());
    if (X509_sign(x, key.get(), EVP_sha256()) <= 0)
        throw std::runtime_error("not signed");
    TMadeCertificate made;
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(bio.get(), x);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    made.Pem = QByteArray(data, int(length));
    unsigned char* der = nullptr;
    const int derLength = i2d_X509(x, &der);
    made.Der = QByteArray(reinterpret_cast<const char*>(der), derLength);
    OPENSSL_free(der);
    return made;
}

} // namespace sv::test
