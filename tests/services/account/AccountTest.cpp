/*
 * Tests the names, the pipe name and the key that are derived from the current account. The
 * fixture puts a fixed identity in place of the real one and keeps the files in a sandbox, so the
 * expected texts hold whoever runs the tests. The key also depends on a secret file: the tests let
 * the program create it, or write one with chosen bytes, mode or owner. A refused secret must give
 * a message that names the file, and the file must stay as it was.
 */
#include "services/account/Account.h"

#include "core/common/Exceptions.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/support/Bytes.h"
#include "tests/support/FileModes.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {
namespace {

// A local account alice (uid 1000) on the host pc1 of the domain corp.example, in a sandboxed home.
class AccountOf : public ::testing::Test
{
protected:
    void SetUp() override { Use(TAccountIdentity{1000, QStringLiteral("alice"), QStringLiteral("pc1.corp.example")}); }
    // The reader is set through a free function and would outlast the fixture, so the fixed
    // identity is taken out after each test.
    void TearDown() override { SetAccountIdentityReader({}); }

    // The lambda holds its own copy of the identity, so it stays valid after this call. Passing
    // nullopt plays an account that cannot be read.
    static void Use(std::optional<TAccountIdentity> identity)
    {
        SetAccountIdentityReader([identity] { return identity; });
    }

    // A secret of 32 bytes 'k' with the given bits, in its place in the account's folder.
    QString WriteSecret(mode_t mode, const QByteArray& bytes = QByteArray(32, 'k')) const
    {
        const QString name = m_sandbox.Write(QStringLiteral("config/Tolvane/Sentrova Vault 19/account.secret"), bytes);
        // Set after the bytes are written, so that a read-only mode such as 0400 cannot hinder the
        // writing and the umask has no say in the result.
        test::SetMode(name, mode);
        return name;
    }

    // Returns the message of the refusal. When nothing is thrown, the text "no error" makes the
    // caller's comparison fail with a readable difference.
    static QString MessageOfKeyDerivation()
    {
        try {
            DeriveUserSIDKey();
        } catch (const ESVException& error) {
            return error.Message();
        }
        return QStringLiteral("no error");
    }

    test::ProgramSandbox m_sandbox;
};

// The host name is split at its first dot: pc1.corp.example gives the host pc1 and the domain
// corp.example. The last part of the identifier is the uid.
TEST_F(AccountOf, NamesTheLocalAccountAfterTheHost)
{
    EXPECT_EQ(GetWindowsUserName(), QStringLiteral("alice"));
    EXPECT_EQ(GetSamUserName(), QStringLiteral("pc1\\alice"));
    EXPECT_EQ(GetUserDomainName(), QStringLiteral("pc1"));
    EXPECT_EQ(GetComputerDnsHostName(), QStringLiteral("pc1"));
    EXPECT_EQ(GetComputerDnsDomain(), QStringLiteral("corp.example"));
    EXPECT_EQ(GetUserPrincipalName(), QStringLiteral("alice@corp.example"));
    EXPECT_EQ(GetCurrentUserSID(), QStringLiteral("S-1-22-1-1000"));
}

TEST_F(AccountOf, AHostOutsideADomainHasNoPrincipalName)
{
    Use(TAccountIdentity{1000, QStringLiteral("alice"), QStringLiteral("pc1")});
    EXPECT_EQ(GetComputerDnsDomain(), QString());
    EXPECT_EQ(GetUserPrincipalName(), QString());
}

// The prefix is exactly one dot and a backslash at the start. The name "..\bob" contains that pair
// too, but one character later, and stays unchanged.
TEST_F(AccountOf, ExpandsTheLocalAccountPrefixOnly)
{
    EXPECT_EQ(ExpandLocalAccountPrefix(QStringLiteral(".\\bob")), QStringLiteral("pc1\\bob"));
    EXPECT_EQ(ExpandLocalAccountPrefix(QStringLiteral("CORP\\bob")), QStringLiteral("CORP\\bob"));
    EXPECT_EQ(ExpandLocalAccountPrefix(QStringLiteral("..\\bob")), QStringLiteral("..\\bob"));
}

class LogonNames : public AccountOf, public ::testing::WithParamInterface<std::pair<int, const char*>>
{};

TEST_P(LogonNames, OnlyFormatTwoSendsThePrincipalName)
{
    EXPECT_EQ(GetLogonUserName(GetParam().first), QString::fromUtf8(GetParam().second));
}

INSTANTIATE_TEST_SUITE_P(Formats, LogonNames,
                         ::testing::Values(std::pair{0, "pc1\\alice"}, std::pair{1, "pc1\\alice"},
                                           std::pair{2, "alice@corp.example"}, std::pair{3, "pc1\\alice"}));

TEST_F(AccountOf, PipeNameJoinsHostAndUserWithDots)
{
    EXPECT_EQ(BuildPipeName(), QStringLiteral("pc1.alice.sv19"));
}

// The uid stands in for the missing user name and localhost for the missing host, so two nameless
// accounts with different uids still get different pipes.
TEST_F(AccountOf, PipeNameStaysPerUserWhenTheAccountHasNoName)
{
    Use(TAccountIdentity{4242, QString(), QString()});
    EXPECT_EQ(GetSamUserName(), QString());
    EXPECT_EQ(BuildPipeName(), QStringLiteral("localhost.4242.sv19"));
}

TEST_F(AccountOf, TheAccountKeyIsStableAndKeptInAPrivateSecret)
{
    // The sandbox starts without a secret: the first call creates it and the second must arrive at
    // the same key from the stored one.
    const TKey256 first = DeriveUserSIDKey();
    const TKey256 second = DeriveUserSIDKey();
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first.IsZero());
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(AccountSecretFileName()).constData(), &status), 0);
    // The mask drops the file type bits and leaves the permissions with the set-id and sticky
    // bits.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(status.st_size, 32);
    EXPECT_TRUE(AccountSecretFileName().startsWith(m_sandbox.ConfigFolder()));
}

TEST_F(AccountOf, AnotherAccountGetsAnotherKey)
{
    const TKey256 alice = DeriveUserSIDKey();
    Use(TAccountIdentity{1001, QStringLiteral("bob"), QStringLiteral("pc1")});
    EXPECT_FALSE(alice == DeriveUserSIDKey()) << "the uid salts the key even with the same secret file";
}

// Pins the key for uid 1000 and a secret of 32 bytes 'k'. A change to the derivation shows up
// here, and it would also change the key of every existing account.
TEST_F(AccountOf, TheKeyIsHmacSha256OfTheIdentifierUnderTheSecret)
{
    WriteSecret(0600);
    const TKey256 key = DeriveUserSIDKey();
    EXPECT_EQ(test::ToHex({key.data(), key.size()}),
              "2218b873c83d6936a91f166acf817154d00f6b7ec32960265be8edf050c895de");
}

TEST_F(AccountOf, ADamagedSecretIsRefusedAndKept)
{
    // One byte short of the 32 that a secret must have.
    const QString name = WriteSecret(0600, QByteArray(31, 'k'));
    EXPECT_EQ(MessageOfKeyDerivation(), QStringLiteral("The account secret \"%1\" is damaged or not yours.").arg(name));
    EXPECT_EQ(QFileInfo(name).size(), 31) << "never replaced: databases may still be bound to it";
}

TEST_F(AccountOf, ASecretReadableByYouAloneIsUsed)
{
    WriteSecret(0400);
    EXPECT_NO_THROW(DeriveUserSIDKey());
}

class OpenSecrets : public AccountOf, public ::testing::WithParamInterface<mode_t>
{};

TEST_P(OpenSecrets, AreRefusedWithWhatToChangeAndKept)
{
    const QString name = WriteSecret(GetParam());
    // The two-argument form of arg fills both places in one pass, so a percent sign in the path is
    // not taken for a placeholder. The mode is printed as four octal digits, 0644 for instance.
    EXPECT_EQ(MessageOfKeyDerivation(),
              QStringLiteral("The account secret \"%1\" is not used because its permissions %2 are too open. It must "
                             "be readable and writable by you alone: change them with chmod 600 \"%1\", then try "
                             "again.")
                  .arg(name, QStringLiteral("%1").arg(GetParam(), 4, 8, QLatin1Char('0'))));
    EXPECT_EQ(test::ModeOf(name), GetParam()) << "the user decides, not the program";
}

// Each mode has a bit beyond 0600: reading for group and others, for the group alone, reading and
// writing for others, and in 0700 only the owner's execute bit. A narrower mode such as 0400 is
// accepted, as the test above shows.
INSTANTIATE_TEST_SUITE_P(Modes, OpenSecrets, ::testing::Values(mode_t(0644), mode_t(0640), mode_t(0606), mode_t(0700)));

TEST_F(AccountOf, ASecretOfAnotherUserIsRefusedWithWhatToChangeAndKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const QString name = WriteSecret(0600);
    // Only the owner is wrong now, as the mode stays 0600. Root can still read the file, so the
    // refusal has to come from a check of the owner, not from a failed open.
    ASSERT_EQ(::chown(QFile::encodeName(name).constData(), 4242, 4242), 0);
    // The message names the user who really runs the process, not the fixture's alice. A uid
    // without a passwd entry appears as its number.
    const passwd* self = ::getpwuid(::getuid());
    const QString user = self ? QString::fromLocal8Bit(self->pw_name) : QString::number(::getuid());
    EXPECT_EQ(MessageOfKeyDerivation(),
              QStringLiteral("The account secret \"%1\" belongs to another user and is not used. It must be owned by "
                             "you: change its owner with chown %2 \"%1\", then try again.")
                  .arg(name, user));
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &status), 0);
    EXPECT_EQ(status.st_uid, 4242u);
}

// With no identity the identifier is empty, and the derivation must throw instead of returning a
// key that belongs to no account.
TEST_F(AccountOf, AnUnreadableAccountGetsNoKey)
{
    Use(std::nullopt);
    EXPECT_EQ(GetCurrentUserSID(), QString());
    EXPECT_THROW(DeriveUserSIDKey(), ESVException);
}

} // namespace
} // namespace sv
