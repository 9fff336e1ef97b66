/*
 * Checks three ways in which unlock material is formed: the key derived from a plain text, the
 * JSON options for a passkey assertion, and the secret taken from the assertion's answer. The
 * first two compare returned values, while the last reads what ApplyPasskeyAssertion left in the
 * shared server password and server info.
 */
#include "databases/UnlockKeys.h"

#include "core/common/Json.h"
#include "core/crypto/LegacyKdf.h"
#include "services/neighbours/Passkeys.h"
#include "services/neighbours/ServerRecord.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(UnlockKeys, TheLegacyKeyOfATextUsesNoSaltAndTheLegacyCount)
{
    // Only the length and the text are passed, so the defaults decide the rest; 32 bytes are the
    // 256 bits of the key.
    const SecureBytes legacy = LegacyKeyFromPassword(32, u"objectIdUPN");
    EXPECT_EQ(LegacyTextKey(u"objectIdUPN"), TKey256(std::span<const std::uint8_t>(legacy.data(), legacy.size())));
    // One added blank must give another key, so blanks in the text count.
    EXPECT_FALSE(LegacyTextKey(u"objectIdUPN") == LegacyTextKey(u"objectId UPN"));
}

TEST(PasskeyServer, RequestOptionsNameTheStoredCredentialOnly)
{
    TSVPasskeyServer anyCredential(QStringLiteral("vault.example"), QStringLiteral("Vault"), QStringLiteral("required"),
                                   std::nullopt);
    // The options are built twice because each call has to draw a fresh challenge.
    const TJson first = TJson::parse(anyCredential.StartClientAssertion().value().toStdString());
    const TJson second = TJson::parse(anyCredential.StartClientAssertion().value().toStdString());
    EXPECT_EQ(first["publicKey"]["allowCredentials"], TJson::array());
    EXPECT_EQ(first["publicKey"]["userVerification"], "required");
    EXPECT_EQ(first["publicKey"]["rpId"], "vault.example");
    EXPECT_FALSE(first["publicKey"].contains("timeout"));
    EXPECT_NE(first["publicKey"]["challenge"], second["publicKey"]["challenge"]);

    // With an empty rpId the field is left out altogether, and the two transport flags become a
    // list of names.
    TSVPasskeyServer stored(QString(), QStringLiteral("Vault"), QStringLiteral("required"),
                            TSVPasskeyServer::TCredential{QStringLiteral("cred-7"), kTransportUsb | kTransportHybrid});
    stored.Timeout = 60000;
    const TJson options = TJson::parse(stored.StartClientAssertion().value().toStdString());
    EXPECT_FALSE(options["publicKey"].contains("rpId"));
    EXPECT_EQ(options["publicKey"]["timeout"], 60000);
    const TJson expected = TJson::array(
        {TJson{{"type", "public-key"}, {"id", "cred-7"}, {"transports", TJson::array({"usb", "hybrid"})}}});
    EXPECT_EQ(options["publicKey"]["allowCredentials"], expected);
}

TEST(PasskeyAssertion, TheSecretIsIdThenUserHandleAndTheOriginLosesItsScheme)
{
    // The client data travels as Base64 inside the answer. Only the scheme is cut from its origin;
    // port 8443 stays.
    const QByteArray clientData = QByteArrayLiteral("{\"origin\":\"https://vault.example:8443\"}").toBase64();
    ApplyPasskeyAssertion("{\"id\":\"abc\",\"response\":{\"userHandle\":\"XYZ\",\"clientDataJSON\":\"" + clientData +
                          "\"}}");
    EXPECT_EQ(FServerPassword().Text(), QStringLiteral("abcXYZ"));
    EXPECT_EQ(FServerInfo().RpId, QStringLiteral("vault.example:8443"));
    EXPECT_THROW(ApplyPasskeyAssertion("not json"), ESVException);
}

} // namespace
} // namespace sv
