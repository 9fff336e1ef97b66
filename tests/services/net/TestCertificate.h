/*
 * Makes a P-256 key and a self-signed certificate in memory when constructed and writes the
 * certificate, without the key, to a PEM file. A server takes the certificate and key from the
 * getters, while a client is given the file to trust. The fields are filled in first, then the
 * extensions, and the signature comes last because it covers them all.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace sv::test {

// A self-signed authority for 127.0.0.1 and localhost made for one test, and the key it signs with;
// trusting it (its PEM file) is what lets a client verify our local TLS server.
class TestCertificate
{
public:
    explicit TestCertificate(const QString& pemFile) : m_pemFile(pemFile)
    {
        m_key.reset(EVP_EC_gen("P-256"));
        m_certificate.reset(X509_new());
        X509* certificate = m_certificate.get();
        // Versions count from zero, so 2 means version 3, the one that allows extensions.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Valid from an hour ago, so a small step of the clock does no harm, until 24 hours from
        // now.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
        X509_set_pubkey(certificate, m_key.get());
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject are the same name, which is what makes the certificate its own
        // authority.
        X509_set_issuer_name(certificate, name);
        AddExtension(NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        // "hash" is computed from the public key, so the key must have been set by now.
        AddExtension(NID_subject_key_identifier, "hash");
        X509_sign(certificate, m_key.get(), EVP_sha256());

        std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new(BIO_s_mem()), &BIO_free);
        PEM_write_bio_X509(pem.get(), certificate);
        char* data = nullptr;
        // Points data into the memory of pem without a copy, so pem must live until the file is
        // written.
        const long size = BIO_get_mem_data(pem.get(), &data);
        QFile file(pemFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(data, size);
    }
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    // The pointer stays owned by this object; the caller must not free it.
    X509* Certificate() const { return m_certificate.get(); }
    EVP_PKEY* Key() const { return m_key.get(); }
    const QString& PemFile() const { return m_pemFile; }

private:
    void AddExtension(int nid, const char* value)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        // The certificate is passed as both issuer and subject, since it signs itself.
        X509V3_set_ctx(&context, m_certificate.get(), m_certificate.get(), nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        // Adds a copy at the end of the list (-1), which is why our own extension is freed right
        // after.
        X509_add_ext(m_certificate.get(), extension, -1);
        X509_EXTENSION_free(extension);
    }

    struct TOpenSslDeleter
    {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
        void operator()(X509* certificate) const { X509_free(certificate); }
    };

    QString m_pemFile;
    std::unique_ptr<EVP_PKEY, TOpenSslDeleter> m_key;
    std::unique_ptr<X509, TOpenSslDeleter> m_certificate;
};

} // namespace sv::test
