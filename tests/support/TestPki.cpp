/*
 * Makes a small certificate authority and a set of server certificates, good and bad, as PEM files
 * for TLS tests. The constructor does all the work: it issues the CA, then signs each certificate
 * through Issue and saves it with its key under a name such as "leaf" or "expired". CertPem reads
 * one back later. The CA's key is never written, so nothing more can be issued once the
 * constructor returns. Failures to make a key, sign or write a file throw.
 */
#include "tests/support/TestPki.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <memory>
#include <stdexcept>

namespace sv::test {
namespace {

// One deleter for the OpenSSL types used here; the overload is picked by the pointer's type.
struct TFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using TKey = std::unique_ptr<EVP_PKEY, TFree>;
using TCert = std::unique_ptr<X509, TFree>;

TKey NewKey()
{
    TKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key)
        throw std::runtime_error("no key made");
    return key;
}

// Takes the value in the syntax of OpenSSL's configuration files. The issuer is needed in the
// context because the authority key identifier is read from it.
void AddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr)
        throw std::runtime_error("bad extension");
    X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

// A certificate for commonName with key, signed by issuerKey under issuer (itself when none).
TCert Issue(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, bool authority, const char* names,
            long fromDays, long untilDays)
{
    // Shared by all calls, so each certificate of the process gets its own serial number, starting
    // at 1001.
    static long serial = 1000;
    TCert certificate(X509_new());
    X509* x = certificate.get();
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), ++serial);
    // Both ends are offsets in seconds from now: -1 day is -86400, a start in the past that
    // tolerates clocks slightly apart.
    X509_gmtime_adj(X509_getm_notBefore(x), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(x), untilDays * 86400);
    X509_NAME* subject = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Sentrova Tests"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    X509_set_issuer_name(x, issuer != nullptr ? X509_get_subject_name(issuer) : subject);
    // Set before the extensions, since the "hash" key identifier is computed from this key.
    X509_set_pubkey(x, key);
    X509* signer = issuer != nullptr ? issuer : x;
    AddExtension(x, signer, NID_basic_constraints, authority ? "critical,CA:TRUE" : "CA:FALSE");
    // Must come before the authority key identifier: a self-signed certificate is its own issuer,
    // and the identifier is copied from here.
    AddExtension(x, signer, NID_subject_key_identifier, "hash");
    AddExtension(x, signer, NID_authority_key_identifier, "keyid:always");
    if (authority)
        AddExtension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    else
        AddExtension(x, signer, NID_ext_key_usage, "serverAuth");
    if (names != nullptr)
        AddExtension(x, signer, NID_subject_alt_name, names);
    // Signed last, because the signature covers all the fields and extensions set above.
    if (X509_sign(x, issuerKey, EVP_sha256()) <= 0)
        throw std::runtime_error("not signed");
    return certificate;
}

QByteArray Pem(X509* certificate)
{
    std::unique_ptr<BIO, TFree> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), certificate);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    // The data belongs to the BIO, which is freed on return, so the bytes are copied out.
    return QByteArray(data, qsizetype(length));
}

QByteArray Pem(EVP_PKEY* key)
{
    std::unique_ptr<BIO, TFree> bio(BIO_new(BIO_s_mem()));
    // Without a cipher the key is written unencrypted, so a server can load it with no passphrase.
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, qsizetype(length));
}

void Write(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test certificate");
    // Readable by the servers, which may run as another user.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                        QFileDevice::ReadGroup);
}

} // namespace

TTestPki::TTestPki(const QString& folder) : m_folder(folder)
{
    const char* const local = "DNS:localhost,IP:127.0.0.1";
    TKey caKey = NewKey();
    TCert ca = Issue("Sentrova Test CA", caKey.get(), nullptr, caKey.get(), true, nullptr, -1, 30);
    Write(CaFile(), Pem(ca.get()));
    // Anything in more follows the certificate itself, the order in which servers expect a chain.
    auto save = [&](const QString& name, X509* certificate, EVP_PKEY* key, const QByteArray& more = {}) {
        Write(CertFile(name), Pem(certificate) + more);
        Write(KeyFile(name), Pem(key));
    };
    // One key serves every server certificate below; they differ only in names, dates and signer.
    TKey leafKey = NewKey();
    // The temporary certificate lives until the end of the whole statement, so the raw pointer is
    // good throughout save.
    save(QStringLiteral("leaf"), Issue("localhost", leafKey.get(), ca.get(), caKey.get(), false, local, -1, 30).get(),
         leafKey.get());
    // Valid from 30 days ago until yesterday; names and signer are as in the leaf, so only the
    // dates can make it fail.
    save(QStringLiteral("expired"),
         Issue("localhost", leafKey.get(), ca.get(), caKey.get(), false, local, -30, -1).get(), leafKey.get());
    save(QStringLiteral("otherhost"),
         Issue("other.example", leafKey.get(), ca.get(), caKey.get(), false, "DNS:other.example", -1, 30).get(),
         leafKey.get());
    // No issuer and its own key as the signer: nothing links it to the CA.
    save(QStringLiteral("selfsigned"),
         Issue("localhost", leafKey.get(), nullptr, leafKey.get(), false, local, -1, 30).get(), leafKey.get());
    TKey middleKey = NewKey();
    TCert middle =
        Issue("Sentrova Test Intermediate CA", middleKey.get(), ca.get(), caKey.get(), true, nullptr, -1, 30);
    // The file carries the intermediate too, so a client that knows just the CA can build the
    // whole path.
    save(QStringLiteral("chained"),
         Issue("localhost", leafKey.get(), middle.get(), middleKey.get(), false, local, -1, 30).get(), leafKey.get(),
         Pem(middle.get()));
}

QByteArray TTestPki::CertPem(const QString& name) const
{
    QFile file(CertFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    const QByteArray end = "-----END CERTIFICATE-----\n";
    // Keeps only the first certificate: for "chained" the intermediate that follows is cut off.
    return all.left(all.indexOf(end) + end.size());
}

} // namespace sv::test
