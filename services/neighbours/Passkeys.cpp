/*
 * Builds the JSON request options for a passkey assertion and passes such options to the installed
 * passkey client. TSVPasskeyServer makes the options with a new challenge on each call; the two
 * WebAuthn functions take them as bytes and differ in whether a salt goes along. Until a client is
 * installed, the default one throws, and that exception reaches their caller.
 */
#include "services/neighbours/Passkeys.h"

#include "core/common/Exceptions.h"
#include "core/common/Json.h"
#include "core/crypto/SecureRandom.h"
#include "platform/Slot.h"
#include "services/neighbours/FeatureNotAvailable.h"

#include <array>

namespace sv {
namespace {

class TUnavailableClient : public IPasskeyClient
{
public:
    TPasskeyAssertion GetAssertion(QWidget*, const QByteArray&, const std::optional<SecureBytes>&) override
    {
        throw EFeatureNotAvailable();
    }
};

TSlot<IPasskeyClient>& InstalledPasskeyClient()
{
    static TSlot<IPasskeyClient> client{std::in_place_type<TUnavailableClient>};
    return client;
}

// Lists the names of the set bits in table order: 0x11 gives "usb" and "internal". A bit without a
// table row, such as 0x08, is dropped, and 0 gives an empty array.
TJson TransportNames(std::uint32_t transports)
{
    static const std::array<std::pair<std::uint32_t, const char*>, 5> names{{
        {kTransportUsb, "usb"},
        {kTransportNfc, "nfc"},
        {kTransportBle, "ble"},
        {kTransportInternal, "internal"},
        {kTransportHybrid, "hybrid"},
    }};
    TJson list = TJson::array();
    for (const auto& [bit, name] : names)
        if (transports & bit)
            list.push_back(name);
    return list;
}

} // namespace

IPasskeyClient& PasskeyClient()
{
    return InstalledPasskeyClient().Get();
}

std::unique_ptr<IPasskeyClient> SetPasskeyClient(std::unique_ptr<IPasskeyClient> client)
{
    return InstalledPasskeyClient().Set(std::move(client));
}

TPasskeyAssertion WebAuthnGetAssertion(QWidget* owner, const QByteArray& requestOptions)
{
    TPasskeyAssertion assertion = PasskeyClient().GetAssertion(owner, requestOptions, std::nullopt);
    // Drops a secret that a client returns unasked, so callers of this variant never receive one.
    assertion.Secret.reset();
    return assertion;
}

TPasskeyAssertion WebAuthnGetAssertionWithSecret(QWidget* owner, const QByteArray& requestOptions,
                                                 const SecureBytes& salt)
{
    return PasskeyClient().GetAssertion(owner, requestOptions, salt);
}

TSVPasskeyServer::TSVPasskeyServer(QString rpId, QString rpName, QString userVerification,
                                   std::optional<TCredential> allowed)
    : m_rpId(std::move(rpId)), m_rpName(std::move(rpName)), m_userVerification(std::move(userVerification)),
      m_allowed(std::move(allowed))
{
}

// A std::exception thrown while the options are built ends up as text in FLastError instead of
// leaving the method. Success does not clear that text, so it has meaning only after an empty
// result.
std::optional<QByteArray> TSVPasskeyServer::StartClientAssertion()
{
    try {
        // The 32 random bytes become 43 base64url characters once the padding is left off.
        QByteArray challenge(32, '\0');
        SecureRandomBytes(challenge.data(), challenge.size());
        TJson publicKey;
        publicKey["challenge"] =
            challenge.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
        if (Timeout != 0)
            publicKey["timeout"] = Timeout;
        // An empty identifier is left out entirely rather than sent as an empty string.
        if (!m_rpId.isEmpty())
            publicKey["rpId"] = ToJsonText(m_rpId);
        // Without a stored credential the array stays empty but is still sent, which in WebAuthn
        // lets the user pick any discoverable passkey of the relying party.
        TJson allowed = TJson::array();
        if (m_allowed && !m_allowed->Id.isEmpty())
            allowed.push_back(TJson{{"type", "public-key"},
                                    {"id", ToJsonText(m_allowed->Id)},
                                    {"transports", TransportNames(m_allowed->Transports)}});
        publicKey["allowCredentials"] = allowed;
        publicKey["userVerification"] = ToJsonText(m_userVerification);
        TJson options;
        options["publicKey"] = publicKey;
        return QByteArray::fromStdString(options.dump());
    } catch (const std::exception& error) {
        FLastError = ExceptionText(error);
        return std::nullopt;
    }
}

} // namespace sv
