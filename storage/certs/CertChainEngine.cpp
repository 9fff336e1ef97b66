/*
 * Verifies a certificate with OpenSSL and gathers the reported chain errors as status bits instead
 * of stopping at the first. VerifyCert wraps Check, which keeps a DER copy of the certificate,
 * sets up a verification context over the engine's store, and lets OnEachResult record errors in a
 * TCollected reached through the context's extra data. Check turns what was collected into an
 * exception, and VerifyCert turns that into false. FServerName has to be set before the call, or
 * no name is checked.
 */
#include "storage/certs/CertChainEngine.h"

#include "core/common/Exceptions.h"
#include "core/crypto/OpenSslError.h"

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <new>

namespace sv {
namespace {

struct TStoreContextFree
{
    void operator()(X509_STORE_CTX* context) const noexcept { X509_STORE_CTX_free(context); }
};

// Several OpenSSL errors share a bit, and one without a case of its own counts as an untrusted
// root, so an unforeseen error still makes the status non-zero.
std::uint32_t StatusBit(int error)
{
    switch (error) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
        return certstatus::kTimeNotValid;
    case X509_V_ERR_CERT_REVOKED:
        return certstatus::kRevoked;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
        return certstatus::kBadSignature;
    case X509_V_ERR_INVALID_PURPOSE:
        return certstatus::kWrongUsage;
    case X509_V_ERR_INVALID_CA:
    case X509_V_ERR_PATH_LENGTH_EXCEEDED:
        return certstatus::kBadBasicConstraints;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        return certstatus::kPartialChain;
    default:
        return certstatus::kUntrustedRoot;
    }
}

// Name errors are kept out of the status, which describes the chain alone.
bool IsNameError(int error)
{
    return error == X509_V_ERR_HOSTNAME_MISMATCH || error == X509_V_ERR_IP_ADDRESS_MISMATCH;
}

// What one verification collects: every error of the chain, not only the first.
struct TCollected
{
    std::uint32_t Status = 0;
    bool NameMismatch = false;
};

// The index is reserved once per process; initialising the static is thread-safe, and later calls
// reuse it.
int CollectIndex()
{
    static const int index = X509_STORE_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

int OnEachResult(int ok, X509_STORE_CTX* context)
{
    if (ok == 1)
        return 1;
    auto* collected = static_cast<TCollected*>(X509_STORE_CTX_get_ex_data(context, CollectIndex()));
    const int error = X509_STORE_CTX_get_error(context);
    if (IsNameError(error))
        collected->NameMismatch = true;
    else
        collected->Status |= StatusBit(error);
    // Go on, so that every error of the chain is seen.
    return 1;
}

} // namespace

QString NameMismatchText()
{
    return QStringLiteral("The certificate's CN name does not match the passed value.");
}

std::optional<TCertificate> TCertContext::Certificate() const
{
    return ReadCertificate(Der);
}

std::optional<TCertContext> X509ToCertContext(X509* certificate)
{
    if (certificate == nullptr)
        return std::nullopt;
    // This first call only measures. The second one advances the pointer it is given, hence the
    // separate out.
    const int length = i2d_X509(certificate, nullptr);
    if (length <= 0)
        return std::nullopt;
    TCertContext context;
    context.Der.resize(length);
    auto* out = reinterpret_cast<unsigned char*>(context.Der.data());
    if (i2d_X509(certificate, &out) != length)
        return std::nullopt;
    return context;
}

void TSVCertChainEngine::TStoreFree::operator()(X509_STORE* store) const noexcept
{
    X509_STORE_free(store);
}

TSVCertChainEngine::TSVCertChainEngine()
{
    // Without a store every check fails with its text; creation itself does not.
    FCertChainEngine.reset(X509_STORE_new());
    if (FCertChainEngine)
        X509_STORE_set_default_paths(FCertChainEngine.get());
}

TSVCertChainEngine::~TSVCertChainEngine() = default;

bool TSVCertChainEngine::VerifyCert(X509* certificate, std::uint32_t& status, STACK_OF_X509* sent) noexcept
{
    try {
        Check(certificate, status, sent);
        return true;
    } catch (const std::exception& error) {
        // Building the text can throw as well, and an exception leaving a noexcept function would
        // end the program.
        try {
            FLastError = ExceptionText(error);
        } catch (...) {
        }
    } catch (...) {
    }
    return false;
}

void TSVCertChainEngine::Check(X509* certificate, std::uint32_t& status, STACK_OF_X509* sent)
{
    // Emptied first, so that a failing copy cannot leave the previous certificate to be shown as
    // this one.
    FCurCertCtx.reset();
    FCurCertCtx = X509ToCertContext(certificate);
    if (!FCurCertCtx)
        throw Exception(QStringLiteral("The certificate cannot be read."));
    if (!FCertChainEngine)
        throw Exception(FormatPlatformError(QStringLiteral("The certificate check"), LastOpenSslError()));
    std::unique_ptr<X509_STORE_CTX, TStoreContextFree> context(X509_STORE_CTX_new());
    // The context borrows the store, the certificate and sent, so they must outlive it.
    if (!context || X509_STORE_CTX_init(context.get(), FCertChainEngine.get(), certificate,
                                        reinterpret_cast<STACK_OF(X509)*>(sent)) != 1)
        throw Exception(FormatPlatformError(QStringLiteral("The certificate check"), LastOpenSslError()));
    TCollected collected;
    // Both settings have to follow the init call, which resets the extra data and the callback.
    X509_STORE_CTX_set_ex_data(context.get(), CollectIndex(), &collected);
    X509_STORE_CTX_set_verify_cb(context.get(), OnEachResult);
    if (!FServerName.isEmpty()) {
        X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context.get());
        const QByteArray name = FServerName.toUtf8();
        // An address literal is matched as an address, anything else as a host name.
        int set = X509_VERIFY_PARAM_set1_ip_asc(parameters, name.constData());
        if (set != 1) {
            ERR_clear_error();
            set = X509_VERIFY_PARAM_set1_host(parameters, name.constData(), size_t(name.size()));
        }
        if (set != 1)
            throw Exception(FormatPlatformError(QStringLiteral("The certificate check"), LastOpenSslError()));
    }
    // The callback lets verification go on after an error, so a positive result does not mean an
    // accepted chain; the verdict is in collected.
    if (X509_verify_cert(context.get()) < 0)
        throw Exception(FormatPlatformError(QStringLiteral("The certificate check"), LastOpenSslError()));
    // Written only here: after an earlier failure the caller's value is unchanged. kTimeNotValid
    // together with kUntrustedRoot gives 0x21, shown as 0x00000021.
    status = collected.Status;
    if (status != 0)
        throw Exception(QStringLiteral("Error Code: 0x") +
                        QString::number(status, 16).rightJustified(8, QLatin1Char('0')).toUpper());
    // Reached only without a chain error, so a name mismatch is reported with status 0.
    if (collected.NameMismatch)
        throw Exception(NameMismatchText());
}

} // namespace sv
