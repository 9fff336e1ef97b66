/*
 * Produces the database key for each way of protection. For the interactive ways, FillServerRecord
 * first loads the shared server record, then a sign-in on the user-interface thread yields a key,
 * which DeriveSignInKey later merely passes on from the worker. Account and passkey identifiers
 * become a key through LegacyTextKey, while a passkey secret of the right size is used as the key
 * itself.
 */
#include "databases/UnlockKeys.h"

#include "core/files/CurFile.h"
#include "databases/LoginFrameTexts.h"
#include "services/account/Account.h"
#include "services/neighbours/IdentityProviders.h"
#include "services/neighbours/Passkeys.h"
#include "services/neighbours/ServerRecord.h"

namespace sv {
namespace {

// The relying party is replaced for every assertion, as the server session expects.
TSVPasskeyServer InitPasskeyServer()
{
    const TCurFile& info = FServerInfo();
    // Stays empty when the header names no credential, so the session is then given none to ask
    // for.
    std::optional<TSVPasskeyServer::TCredential> allowed;
    if (!info.CredId.isEmpty())
        allowed = TSVPasskeyServer::TCredential{info.CredId, info.Transports};
    return TSVPasskeyServer(info.RpId, info.SVServer, QStringLiteral("required"), allowed);
}

TKey256 KeyOfAssertion(const QByteArray& responseJson)
{
    // Must come before FServerPassword is read, as the key is made from that text.
    ApplyPasskeyAssertion(responseJson);
    return LegacyTextKey(FServerPassword().Text());
}

} // namespace

TKey256 LegacyTextKey(QStringView text)
{
    // Each argument shapes the key: change one and databases protected this way no longer open.
    return DeriveDatabaseKey(text, std::nullopt, kdfLMD, QStringView(), 4096);
}

void FillServerRecord(const TCurFile& file)
{
    TCurFile& server = FServerInfo();
    server.SVServer = file.SVServer;
    server.ServerUser = file.ServerUser;
    server.RpId = file.RpId;
    server.CredId = file.CredId;
    server.Transports = file.Transports;
    // Copied even when empty: a value left from another database would send GetPasskeyDatabaseKey
    // down the secret path.
    server.KDFSecret = file.KDFSecret;
}

TKey256 GetAzureDatabaseKey()
{
    ISVGraphConnector& connector = IdentityProviders().GraphConnector();
    // The login runs only when the refresh fails. Either way the token must validate before the
    // user's identity is read.
    const bool signedIn = connector.RefreshToken() || connector.LoginAsUser();
    if (!signedIn || !connector.ValidateIdToken())
        throw EIdentitySignInFailed();
    const TAzureUser user = connector.FMe();
    // The parts are joined without a separator, so "12" and "ann" give the text "12ann"; their
    // order matters.
    return LegacyTextKey(user.FID + user.FUserPrincipalName);
}

TKey256 GetOidcDatabaseKey()
{
    const std::unique_ptr<IOidcConnector> connector = IdentityProviders().CreateOidcConnector();
    if (!connector)
        throw ESVException(kOidcInitFailed);
    if (!connector->LoadConfig() || !connector->LoadWebKeySet())
        throw EIdentitySignInFailed();
    const bool signedIn = connector->RefreshToken() || connector->Login();
    if (!signedIn || !connector->ValidateTokens())
        throw EIdentitySignInFailed();
    return LegacyTextKey(connector->FUserId() + connector->FUserName());
}

TKey256 GetPasskeyDatabaseKey(QWidget* owner, bool* fromHmacSecret)
{
    // Cleared first, so that the fallbacks and a raised error leave it false.
    if (fromHmacSecret)
        *fromHmacSecret = false;
    TSVPasskeyServer server = InitPasskeyServer();
    const std::optional<QByteArray> options = server.StartClientAssertion();
    if (!options)
        throw ESVException(server.FLastError);

    const QString secret = FServerInfo().KDFSecret;
    if (secret.isEmpty())
        return KeyOfAssertion(WebAuthnGetAssertion(owner, *options).ResponseJson);

    const QByteArray salt = QByteArray::fromBase64(secret.toLatin1());
    const TPasskeyAssertion assertion = WebAuthnGetAssertionWithSecret(
        owner, *options,
        SecureBytes(reinterpret_cast<const std::uint8_t*>(salt.constData()),
                    reinterpret_cast<const std::uint8_t*>(salt.constData()) + salt.size()));
    // A missing secret or one of another size is not stretched or cut; the key is then made from
    // the assertion, and the flag stays false.
    if (assertion.Secret && assertion.Secret->size() == TKey256::size()) {
        if (fromHmacSecret)
            *fromHmacSecret = true;
        return TKey256(std::span<const std::uint8_t>(assertion.Secret->data(), assertion.Secret->size()));
    }
    return KeyOfAssertion(assertion.ResponseJson);
}

TKey256 DeriveSignInKey(const TCurFile& file, int type, QStringView password, const std::optional<TKey256>& externalKey,
                        const std::optional<TKey256>& signedInKey)
{
    switch (type) {
    case atPasswordOnly:
        // An external key that was passed in is left out for this type.
        return file.KeyFromPassword(password, std::nullopt);
    case atPasswordAndExtKey:
    case atExtKeyOnly:
        return file.KeyFromPassword(password, externalKey);
    case atIntegrated:
        return DeriveUserSIDKey();
    case atAzure:
    case atOidc:
    case atWebAuthn:
        // The sign-in must have run before: signedInKey has to hold a value here.
        return *signedInKey;
    default:
        throw Exception(kUnknownAuthenticationType);
    }
}

TKey256 GetIdentityDatabaseKey(TAuthenticationType type, QWidget* owner)
{
    switch (type) {
    case atAzure:
        return GetAzureDatabaseKey();
    case atOidc:
        return GetOidcDatabaseKey();
    default:
        // Drops the fromHmacSecret answer; a caller that needs it calls GetPasskeyDatabaseKey
        // directly.
        return GetPasskeyDatabaseKey(owner);
    }
}

} // namespace sv
