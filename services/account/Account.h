#pragma once

#include "core/common/Keys.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace sv {

// Who the signed-in user is: the Linux stand-in for the Windows account (uid for the SID, host and user
// name for the SAM-compatible name, the host's DNS domain for the principal name).
struct TAccountIdentity
{
    std::uint32_t Uid = 0;
    QString UserName; // empty when the account database has no entry for the uid
    QString HostName; // the host's name as the system reports it, possibly with its domain
};

using TAccountIdentityReader = std::function<std::optional<TAccountIdentity>()>;

// The identity of this process, or nothing when it cannot be read.
std::optional<TAccountIdentity> CurrentAccountIdentity();
// Lets tests stand in an account of their own; an empty reader returns to the system's.
void SetAccountIdentityReader(TAccountIdentityReader reader);

QString GetWindowsUserName();
QString GetComputerDnsHostName();
// Empty for a host outside a domain.
QString GetComputerDnsDomain();
// host\user; empty when the account cannot be read.
QString GetSamUserName();
// user@domain; empty when the host has no domain or the account cannot be read.
QString GetUserPrincipalName();
QString GetUserDomainName();
// By the option LogonNameFormat: 2 gives the principal name, any other value the SAM-compatible name.
QString GetLogonUserName(int logonNameFormat);
// ".\name" gets the user's domain in place of the dot.
QString ExpandLocalAccountPrefix(const QString& accountName);
// "S-1-22-1-" + uid, the usual security-identifier form of a Unix account; empty when it cannot be read.
QString GetCurrentUserSID();

// The name of the browser-extension channel: the SAM-compatible name with '\' turned into '.', + ".sv19".
QString BuildPipeName();

// The file beside the account's settings that holds its random secret.
QString AccountSecretFileName();

// The key of databases protected by the user's account: HMAC-SHA-256 over the account's identifier, keyed
// with a random secret of the account that is made on first use and kept 0600 in the user's configuration
// folder. Raises ESVException when the account cannot be read or its secret file is damaged.
TKey256 DeriveUserSIDKey();

// What the sign-in must tell the user when a database is bound to the account.
inline const QString kAccountKeyBindingNotice =
    QStringLiteral("The database will be bound to your user account on this computer through a secret kept in \"%1\". "
                   "If that file is lost, the database can no longer be opened with your account; keep another way to "
                   "open it.");

// Why an account secret is not used: %1 is the file, %2 the user to own it or its permission bits.
inline const QString kAccountSecretNotYours =
    QStringLiteral("The account secret \"%1\" belongs to another user and is not used. It must be owned by you: "
                   "change its owner with chown %2 \"%1\", then try again.");
inline const QString kAccountSecretTooOpen =
    QStringLiteral("The account secret \"%1\" is not used because its permissions %2 are too open. It must be "
                   "readable and writable by you alone: change them with chmod 600 \"%1\", then try again.");

} // namespace sv
