/*
 * Names the signed-in user in the forms of a Windows account and derives a 256-bit key tied to
 * that user. The name functions ask for the identity afresh on each call, from an installed reader
 * or else from the system, and cut or join its user and host names. The key derivation makes the
 * account's secret file if there is none, reads it back under checks of owner and mode, and runs
 * an HMAC over the SID text with it, so the same key needs both the same uid and the same file.
 * The installed reader is the shared state here; set it before other threads ask for the identity.
 */
#include "services/account/Account.h"

#include "core/common/Exceptions.h"
#include "core/common/SecureBytes.h"
#include "core/common/Utf8.h"
#include "core/crypto/SecureRandom.h"
#include "services/folders/DataFolder.h"
#include "services/folders/UserFolders.h"

#include <QFile>
#include <QScopeGuard>

#include <openssl/hmac.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sv {
namespace {

// Both the length of a new secret and the exact file size ReadSecret accepts. Another value would
// make it refuse the existing files, and with them the keys derived from them.
constexpr std::size_t kSecretSize = 32;

// Always returns an identity: a failed lookup just leaves its name empty, which is why ReadSecret
// may dereference the result unchecked.
std::optional<TAccountIdentity> ReadSystemIdentity()
{
    TAccountIdentity identity;
    identity.Uid = ::getuid();
    std::vector<char> buffer(16384);
    passwd entry = {};
    passwd* found = nullptr;
    // A uid without an entry also returns 0, but with a null result, so both are tested. The name
    // points into the buffer and is copied before that goes away.
    if (::getpwuid_r(identity.Uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        identity.UserName = QString::fromLocal8Bit(found->pw_name);
    char host[256] = {};
    // A name cut to fit may come back unterminated; the last byte is held back and stays zero.
    if (::gethostname(host, sizeof host - 1) == 0)
        identity.HostName = QString::fromLocal8Bit(host);
    return identity;
}

TAccountIdentityReader& Reader()
{
    // Built on first use, so it can be set during another file's static initialisation. Getter and
    // setter share it through the reference.
    static TAccountIdentityReader reader;
    return reader;
}

// The account's user name, or its uid when the account database has no name for it.
QString UserLabel(const TAccountIdentity& identity)
{
    const QString name = identity.UserName.trimmed();
    return name.isEmpty() ? QString::number(identity.Uid) : name;
}

QString HostLabel(const TAccountIdentity& identity)
{
    // The part before the first dot: "desk.lan.home" gives "desk", and a name without a dot is
    // kept whole.
    return identity.HostName.section(QLatin1Char('.'), 0, 0);
}

// host\user, as the local account of a computer outside a domain is named.
QString SamName(const TAccountIdentity& identity)
{
    const QString host = HostLabel(identity);
    // Host "desk.lan.home" and user "guest" give "desk\guest"; with no user name and uid 1000 it
    // is "desk\1000".
    return (host.isEmpty() ? QStringLiteral("localhost") : host) + QLatin1Char('\\') + UserLabel(identity);
}

[[noreturn]] void ThrowDamagedSecret(const QString& fileName)
{
    throw ESVException(QStringLiteral("The account secret \"%1\" is damaged or not yours.").arg(fileName));
}

// Reads the secret without following a link planted in its place. Like a private key, it is refused while
// another user owns it or may read or change it.
SecureBytes ReadSecret(const QString& fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        ThrowDamagedSecret(fileName);
    const auto closer = qScopeGuard([descriptor] { ::close(descriptor); });
    // The checks go through the open descriptor, not the name, so they describe the very file that
    // is read below even if the name is pointed elsewhere meanwhile.
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        ThrowDamagedSecret(fileName);
    if (status.st_uid != ::getuid())
        throw ESVException(kAccountSecretNotYours.arg(fileName, UserLabel(*ReadSystemIdentity())));
    // Any bit beyond 0600 refuses the file, the set-id and sticky bits included. 0600 and 0400
    // pass; 0640 leaves 0040 and is reported as "0640".
    if ((status.st_mode & 07777 & ~mode_t(S_IRUSR | S_IWUSR)) != 0)
        throw ESVException(kAccountSecretTooOpen.arg(
            fileName, QStringLiteral("%1").arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'))));
    SecureBytes secret(kSecretSize);
    if (status.st_size != off_t(kSecretSize) || ::read(descriptor, secret.data(), kSecretSize) != ssize_t(kSecretSize))
        ThrowDamagedSecret(fileName);
    return secret;
}

// Makes the secret without ever replacing one that exists: written to a private temporary file, then
// linked to its name, which fails when another instance was first.
void CreateSecret(const QString& folder, const QString& fileName)
{
    SecureBytes secret(kSecretSize);
    SecureRandomBytes(secret.data(), qint64(secret.size()));
    // In the same folder because a hard link cannot cross file systems. mkstemp writes the final
    // name into this array and creates the file for its owner only.
    QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.account-XXXXXX"));
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        throw EFCreateError(fileName, QString::fromLocal8Bit(std::strerror(errno)));
    // Flushed to disk before it is linked, so that the final name does not come to stand for a
    // secret that a crash could still lose.
    const bool written =
        ::write(descriptor, secret.data(), secret.size()) == ssize_t(secret.size()) && ::fsync(descriptor) == 0;
    ::close(descriptor);
    const int linked = written ? ::link(temporary.constData(), QFile::encodeName(fileName).constData()) : -1;
    // Saved at once, since the unlink below may change errno. Unlinking removes only the temporary
    // name; a linked secret lives on under its own.
    const int linkError = errno;
    ::unlink(temporary.constData());
    // EEXIST counts as success: another instance's secret is in place, and the caller reads that
    // one.
    if (!written || (linked != 0 && linkError != EEXIST))
        throw EFCreateError(fileName, QString::fromLocal8Bit(std::strerror(linkError)));
}

} // namespace

std::optional<TAccountIdentity> CurrentAccountIdentity()
{
    // Only an installed reader can return nothing; the system's own always yields an identity.
    return Reader() ? Reader()() : ReadSystemIdentity();
}

void SetAccountIdentityReader(TAccountIdentityReader reader)
{
    Reader() = std::move(reader);
}

QString GetWindowsUserName()
{
    const auto identity = CurrentAccountIdentity();
    return identity ? identity->UserName.trimmed() : QString();
}

QString GetComputerDnsHostName()
{
    const auto identity = CurrentAccountIdentity();
    return identity ? HostLabel(*identity) : QString();
}

QString GetComputerDnsDomain()
{
    const auto identity = CurrentAccountIdentity();
    // Everything after the first dot: "desk.lan.home" gives "lan.home".
    return identity ? identity->HostName.section(QLatin1Char('.'), 1) : QString();
}

QString GetSamUserName()
{
    const auto identity = CurrentAccountIdentity();
    // SamName would fall back to the uid, but callers here get an empty string for an account
    // without a name. BuildPipeName does use that fallback.
    if (!identity || identity->UserName.trimmed().isEmpty())
        return {};
    return SamName(*identity);
}

QString GetUserPrincipalName()
{
    const QString user = GetWindowsUserName();
    const QString domain = GetComputerDnsDomain();
    return user.isEmpty() || domain.isEmpty() ? QString() : user + QLatin1Char('@') + domain;
}

QString GetUserDomainName()
{
    return GetSamUserName().section(QLatin1Char('\\'), 0, 0);
}

QString GetLogonUserName(int logonNameFormat)
{
    return logonNameFormat == 2 ? GetUserPrincipalName() : GetSamUserName();
}

QString ExpandLocalAccountPrefix(const QString& accountName)
{
    if (!accountName.startsWith(QStringLiteral(".\\")))
        return accountName;
    // Only the dot is dropped and the backslash stays: ".\guest" becomes "desk\guest".
    return GetUserDomainName() + accountName.mid(1);
}

QString GetCurrentUserSID()
{
    const auto identity = CurrentAccountIdentity();
    // Uid 1000 gives "S-1-22-1-1000". DeriveUserSIDKey hashes this text, so a change to its form
    // changes the derived keys.
    return identity ? QStringLiteral("S-1-22-1-%1").arg(identity->Uid) : QString();
}

QString BuildPipeName()
{
    const auto identity = CurrentAccountIdentity();
    // With no identity and uid 1000 the result is "localhost.1000.sv19".
    const TAccountIdentity account = identity.value_or(TAccountIdentity{std::uint32_t(::getuid()), {}, {}});
    // Without a readable account the uid still names the user, so the channel stays per user.
    return SamName(account).replace(QLatin1Char('\\'), QLatin1Char('.')) + QStringLiteral(".sv19");
}

QString AccountSecretFileName()
{
    const QString folder = UserDataFolder();
    // An empty folder must not turn into "/account.secret" at the file system's root;
    // DeriveUserSIDKey takes the empty name as a failure.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/account.secret");
}

TKey256 DeriveUserSIDKey()
{
    const QString sid = GetCurrentUserSID();
    const QString fileName = AccountSecretFileName();
    if (sid.isEmpty() || fileName.isEmpty())
        throw ESVException(QStringLiteral("The user account cannot be identified."));
    const QString folder = UserDataFolder();
    if (!EnsurePrivateFolder(folder))
        throw EFCreateError(fileName, QStringLiteral("The folder cannot be made private."));
    // A file that exists but fails the checks is refused by ReadSecret and not replaced, as a new
    // secret would give a different key.
    if (!QFile::exists(fileName))
        CreateSecret(folder, fileName);
    // Read back from the file even when just created: if two instances start together, both use
    // the secret that was linked first.
    const SecureBytes secret = ReadSecret(fileName);
    const SecureBytes message = ToUtf8(sid);
    TKey256 key;
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), secret.data(), int(secret.size()), message.data(), message.size(), key.data(), &length) ||
        length != key.size())
        throw ECipherException(QStringLiteral("HMAC-SHA-256 failed"));
    return key;
}

} // namespace sv
