#pragma once

#include "core/common/Exceptions.h"
#include "core/common/SecureBytes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

namespace sv {

// What the system passkey dialog answered.
struct TPasskeyAssertion
{
    // "type", "id", "rawId", "response" with "authenticatorData", "signature", "userHandle", "clientDataJSON".
    QByteArray ResponseJson;
    // The hmac-secret output, when a salt was given and the authenticator answered it.
    std::optional<SecureBytes> Secret;
};

// A failed or cancelled passkey dialog, with the system's result code.
class EPasskeyError : public ESVException
{
public:
    EPasskeyError(QString message, std::int32_t resultCode) : ESVException(std::move(message)), ResultCode(resultCode)
    {
    }
    std::int32_t ResultCode;
};

// The system's passkey dialog. Modal to its owner; raises EPasskeyError when it fails or is cancelled.
class IPasskeyClient
{
public:
    virtual ~IPasskeyClient() = default;
    virtual TPasskeyAssertion GetAssertion(QWidget* owner, const QByteArray& requestOptions,
                                           const std::optional<SecureBytes>& salt) = 0;
};

// The stand-in installed until the real client exists raises EFeatureNotAvailable.
IPasskeyClient& PasskeyClient();
std::unique_ptr<IPasskeyClient> SetPasskeyClient(std::unique_ptr<IPasskeyClient> client);

// Without the salt and without the secret output.
TPasskeyAssertion WebAuthnGetAssertion(QWidget* owner, const QByteArray& requestOptions);
// The salt is 32 bytes.
TPasskeyAssertion WebAuthnGetAssertionWithSecret(QWidget* owner, const QByteArray& requestOptions,
                                                 const SecureBytes& salt);

// Transport bits of a stored credential.
enum : std::uint32_t {
    kTransportUsb = 0x01,
    kTransportNfc = 0x02,
    kTransportBle = 0x04,
    kTransportInternal = 0x10,
    kTransportHybrid = 0x20,
};

// The relying party of an assertion.
class TSVPasskeyServer
{
public:
    struct TCredential
    {
        QString Id;
        std::uint32_t Transports = 0;
    };

    TSVPasskeyServer(QString rpId, QString rpName, QString userVerification, std::optional<TCredential> allowed);

    // Milliseconds; 0 leaves "timeout" out.
    std::uint32_t Timeout = 0;
    QString FLastError;

    // The request options with a new random challenge, or nothing with FLastError set.
    std::optional<QByteArray> StartClientAssertion();

    const QString& RpId() const { return m_rpId; }
    const QString& RpName() const { return m_rpName; }

private:
    QString m_rpId;
    QString m_rpName;
    QString m_userVerification;
    std::optional<TCredential> m_allowed;
};

} // namespace sv
