/*
 * Drives the login frame through sign-ins whose key comes from an outside identity instead of a
 * typed password: an Azure account, an OpenID Connect user or a passkey. A test sets the fakes'
 * answers in m_graph or m_passkey, installs them with UseProviders or UsePasskeys, and lets
 * Protect write a database under the key it expects. Signing in then opens that database only if
 * the frame builds the same key from the fakes' answers. The fakes refer to the scripts instead of
 * copying them, so a test can change an answer after installing and read back what was recorded.
 */
#include "tests/databases/SignInFixture.h"

#include "ui_LoginLocalFrame.h"

#include "core/common/Json.h"
#include "core/files/PassFileIO.h"
#include "databases/LoginFrameTexts.h"
#include "databases/UnlockKeys.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/neighbours/IdentityProviders.h"
#include "services/neighbours/Passkeys.h"
#include "tests/support/ScopedInstall.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace sv::test {
namespace {

struct GraphScript
{
    // With these defaults the silent refresh fails and the login succeeds, so a normal sign-in has
    // to go through LoginAsUser, which Logins counts.
    bool Refresh = false;
    bool Login = true;
    bool Valid = true;
    TAzureUser User{QStringLiteral("objectId"), QStringLiteral("UPN")};
    int Logins = 0;
};

class FakeGraph : public ISVGraphConnector
{
public:
    explicit FakeGraph(GraphScript& script) : m_script(script) {}
    bool RefreshToken() override { return m_script.Refresh; }
    bool LoginAsUser() override
    {
        ++m_script.Logins;
        return m_script.Login;
    }
    bool ValidateIdToken() override { return m_script.Valid; }
    TAzureUser FMe() const override { return m_script.User; }

private:
    GraphScript& m_script;
};

class FakeOidc : public IOidcConnector
{
public:
    bool LoadConfig() override { return true; }
    bool LoadWebKeySet() override { return true; }
    bool RefreshToken() override { return false; }
    bool Login() override { return true; }
    bool ValidateTokens() override { return true; }
    QString FUserId() const override { return QStringLiteral("sub-1"); }
    QString FUserName() const override { return QStringLiteral("carol"); }
};

class FakeProviders : public IIdentityProviders
{
public:
    explicit FakeProviders(GraphScript& script, bool oidcSelected) : m_graph(script), m_oidcSelected(oidcSelected) {}
    ISVGraphConnector& GraphConnector() override { return m_graph; }
    std::unique_ptr<IOidcConnector> CreateOidcConnector() override
    {
        // Null stands for no provider being selected, which the frame must report as
        // kOidcInitFailed without counting a failed login.
        return m_oidcSelected ? std::make_unique<FakeOidc>() : nullptr;
    }

private:
    FakeGraph m_graph;
    bool m_oidcSelected;
};

struct PasskeyScript
{
    // Options and SaltGiven are written by the fake for the test to check afterwards; Secret goes
    // the other way and is what the fake returns.
    QByteArray Options;
    bool SaltGiven = false;
    std::optional<SecureBytes> Secret;
};

class FakePasskeys : public IPasskeyClient
{
public:
    explicit FakePasskeys(PasskeyScript& script) : m_script(script) {}
    TPasskeyAssertion GetAssertion(QWidget*, const QByteArray& options, const std::optional<SecureBytes>& salt) override
    {
        m_script.Options = options;
        m_script.SaltGiven = salt.has_value();
        // WebAuthn carries the client data as base64url without padding, so the fake encodes it
        // the same way before placing it in the response.
        const QByteArray clientData = QByteArrayLiteral("{\"origin\":\"https://vault.example\"}")
                                          .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        TPasskeyAssertion assertion;
        assertion.ResponseJson = "{\"type\":\"public-key\",\"id\":\"cred-7\",\"response\":{\"userHandle\":\"u-42\","
                                 "\"clientDataJSON\":\"" +
                                 clientData + "\"}}";
        assertion.Secret = m_script.Secret;
        return assertion;
    }

private:
    PasskeyScript& m_script;
};

class IdentitySignIn : public SignInTest
{
protected:
    void UseProviders(bool oidcSelected = true)
    {
        // emplace first destroys an earlier install, if there is one, and only then makes the new
        // one.
        m_providersInstall.emplace(SetIdentityProviders, std::make_unique<FakeProviders>(m_graph, oidcSelected));
    }
    void UsePasskeys() { m_passkeysInstall.emplace(SetPasskeyClient, std::make_unique<FakePasskeys>(m_passkey)); }

    // The PBKDF2 fixture protected by the given type and key.
    QString Protect(TAuthenticationType type, const TKey256& key, const std::function<void(TPassFile&)>& change = {})
    {
        const TLoadedFixture fixture = LoadFixture();
        fixture.Database->AuthType = type;
        // Runs after AuthType is set and before the file is written, so a change sees the final
        // type and its own settings reach the saved file.
        if (change)
            change(*fixture.Database);
        const QString path = m_sandbox.Path(QStringLiteral("identity.vltd"));
        SavePassFileToFile(path, key, *fixture.Database);
        return path;
    }

    void ExpectNotCounted(const QString& path, const QString& message)
    {
        EXPECT_EQ(m_owner.TakeOvers, 0);
        // Ends this helper when no message was shown, because back() on an empty list is
        // undefined.
        ASSERT_FALSE(m_boxes.Texts().empty());
        EXPECT_EQ(m_boxes.Texts().back(), message);
        EXPECT_EQ(FailedLogins(path), 0);
        EXPECT_EQ(m_frame->ErrorCounter(), 0);
        EXPECT_TRUE(m_frame->Form().btnOK->isEnabled());
    }

    // The scripts must stay declared before the installs. Members are destroyed in reverse order,
    // so the fakes, which hold references to the scripts, are gone before the scripts are.
    GraphScript m_graph;
    PasskeyScript m_passkey;
    std::optional<test::TScopedInstall<IIdentityProviders>> m_providersInstall;
    std::optional<test::TScopedInstall<IPasskeyClient>> m_passkeysInstall;
};

TEST_F(IdentitySignIn, TheObjectIdAndPrincipalNameOpenTheirDatabase)
{
    UseProviders();
    // The key text is the object id followed directly by the principal name, with nothing between
    // them: objectId and UPN give objectIdUPN.
    const QString path = Protect(atAzure, LegacyTextKey(u"objectIdUPN"));
    SignIn(path, QString());
    ASSERT_EQ(m_owner.TakeOvers, 1);
    EXPECT_EQ(m_graph.Logins, 1);
    EXPECT_EQ(m_owner.File.AuthType, atAzure);
    EXPECT_EQ(m_owner.KeyRestsOnIdentifiers, true);
}

TEST_F(IdentitySignIn, AnotherAccountGivesAnotherKeyAndCounts)
{
    UseProviders();
    // The sign-in itself succeeds, but the key text becomes objectIdsomeone.else. The file then
    // fails to open as with a wrong password, and so it counts.
    m_graph.User.FUserPrincipalName = QStringLiteral("someone.else");
    const QString path = Protect(atAzure, LegacyTextKey(u"objectIdUPN"));
    SignIn(path, QString());
    EXPECT_EQ(m_owner.TakeOvers, 0);
    EXPECT_EQ(FailedLogins(path), 1);
}

TEST_F(IdentitySignIn, ARefusedSignInMakesNoDecryptionAttempt)
{
    UseProviders();
    m_graph.Login = false;
    const QString path = Protect(atAzure, LegacyTextKey(u"objectIdUPN"));
    // The header is read here, so the file has to exist until this call is done.
    m_frame->LoadFileObject(Record(path));
    // Reading the file now would fail with another message.
    QFile::remove(path);
    m_frame->btnOKClick();
    ExpectNotCounted(path, kIdentitySignInFailed);
}

TEST_F(IdentitySignIn, WithoutTheNeighbourTheFeatureIsNotAvailable)
{
    const QString path = Protect(atAzure, LegacyTextKey(u"objectIdUPN"));
    SignIn(path, QString());
    ExpectNotCounted(path, kFeatureNotAvailable);
}

TEST_F(IdentitySignIn, OpenIdConnectUsesUserIdAndUserName)
{
    UseProviders();
    SignIn(Protect(atOidc, LegacyTextKey(u"sub-1carol")), QString());
    EXPECT_EQ(m_owner.TakeOvers, 1);
}

TEST_F(IdentitySignIn, OpenIdConnectWithoutASelectedProviderIsRefused)
{
    UseProviders(false);
    const QString path = Protect(atOidc, LegacyTextKey(u"sub-1carol"));
    SignIn(path, QString());
    ExpectNotCounted(path, kOidcInitFailed);
}

TEST_F(IdentitySignIn, APasskeyDatabaseWithASaltButNoSecretFallsBackToIdAndUserHandle)
{
    UsePasskeys();
    // The fake returns no secret, so although a salt is stored the key comes from the credential
    // id cred-7 followed by the user handle u-42.
    const QString path = Protect(atWebAuthn, LegacyTextKey(u"cred-7u-42"), [](TPassFile& db) {
        db.KDFSecret = QStringLiteral("c2KzzURalEQbEWp1v1SttVOmwDLvRCj3q5NeuMBxpDH=");
        db.RpId = QStringLiteral("vault.example");
    });
    m_frame->LoadFileObject(Record(path));
    EXPECT_EQ(m_frame->Form().cbAuthenticationType->currentText(), QStringLiteral("WebAuthn/Passkeys"));
    EXPECT_TRUE(m_frame->Form().pnlPassword->isHidden());
    EXPECT_TRUE(m_frame->Form().pnlKeyFile->isHidden());
    m_frame->btnOKClick();
    ASSERT_EQ(m_owner.TakeOvers, 1);
    EXPECT_EQ(m_owner.KeyRestsOnIdentifiers, true) << "without the hmac-secret output";
    EXPECT_TRUE(m_passkey.SaltGiven);
    // No credential stored: any may answer.
    const TJson options = TJson::parse(m_passkey.Options.toStdString());
    EXPECT_TRUE(options["publicKey"]["allowCredentials"].is_array());
    EXPECT_TRUE(options["publicKey"]["allowCredentials"].empty());
    EXPECT_EQ(options["publicKey"]["rpId"], "vault.example");
}

TEST_F(IdentitySignIn, ThePasskeysSecretIsTheKey)
{
    SecureBytes secret(32, 0x5A);
    m_passkey.Secret = secret;
    UsePasskeys();
    // The 32 bytes of the secret fill the 256-bit key directly, with no text key in between, which
    // is why the key is not reported as resting on identifiers. The stored KDFSecret is what makes
    // the frame ask with a salt.
    const QString path = Protect(atWebAuthn, TKey256(std::span<const std::uint8_t>(secret.data(), secret.size())),
                                 [](TPassFile& db) { db.KDFSecret = QStringLiteral("AAAA"); });
    SignIn(path, QString());
    EXPECT_EQ(m_owner.TakeOvers, 1);
    EXPECT_EQ(m_owner.KeyRestsOnIdentifiers, false);
}

TEST_F(IdentitySignIn, APasskeyDatabaseWithoutSaltAsksWithoutIt)
{
    m_passkey.Secret = SecureBytes(32, 0x11); // ignored without a salt
    UsePasskeys();
    SignIn(Protect(atWebAuthn, LegacyTextKey(u"cred-7u-42")), QString());
    EXPECT_EQ(m_owner.TakeOvers, 1);
    EXPECT_FALSE(m_passkey.SaltGiven);
}

} // namespace
} // namespace sv::test
