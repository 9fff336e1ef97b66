#pragma once

#include "storage/certs/Certificate.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

typedef struct x509_st X509;
typedef struct x509_store_st X509_STORE;
typedef struct stack_st_X509 STACK_OF_X509;

namespace sv {

// An owned copy of a certificate: its DER bytes.
struct TCertContext
{
    QByteArray Der;
    // The certificate again, to show it; none when the bytes are no certificate.
    std::optional<TCertificate> Certificate() const;
};

// The copy of the certificate; none when it has no encoding.
std::optional<TCertContext> X509ToCertContext(X509* certificate);

// The chain-status bits that callers and the display texts understand.
namespace certstatus {
inline constexpr std::uint32_t kTimeNotValid = 0x1;
inline constexpr std::uint32_t kRevoked = 0x4;
inline constexpr std::uint32_t kBadSignature = 0x8;
inline constexpr std::uint32_t kWrongUsage = 0x10;
inline constexpr std::uint32_t kUntrustedRoot = 0x20;
inline constexpr std::uint32_t kBadBasicConstraints = 0x400;
inline constexpr std::uint32_t kPartialChain = 0x10000;
} // namespace certstatus

// Checks a TLS peer's certificate against the program's one trust source, OpenSSL's default paths (which
// honour SSL_CERT_FILE and SSL_CERT_DIR), and, with FServerName set, against that host name. There is no
// revocation check. It keeps the certificate it checked last, accepted or not, so it can be shown.
class TSVCertChainEngine
{
public:
    TSVCertChainEngine();
    ~TSVCertChainEngine();
    TSVCertChainEngine(const TSVCertChainEngine&) = delete;
    TSVCertChainEngine& operator=(const TSVCertChainEngine&) = delete;

    // True when the chain is trusted and, with a server name, made out to it. status gets the chain's error
    // bits (0 when the chain itself is fine). sent are the intermediates the peer sent, used untrusted.
    // Never throws: a failure is false with its text in FLastError.
    bool VerifyCert(X509* certificate, std::uint32_t& status, STACK_OF_X509* sent = nullptr) noexcept;

    const std::optional<TCertContext>& CurCertCtx() const { return FCurCertCtx; }

    QString FTrustedFingerPrint;
    QString FServerName;
    QString FLastError;

private:
    void Check(X509* certificate, std::uint32_t& status, STACK_OF_X509* sent);

    struct TStoreFree
    {
        void operator()(X509_STORE* store) const noexcept;
    };
    std::unique_ptr<X509_STORE, TStoreFree> FCertChainEngine;
    std::optional<TCertContext> FCurCertCtx;
};

// The platform's text for a certificate made out to another host.
QString NameMismatchText();

} // namespace sv
