#pragma once

#include "core/common/Exceptions.h"
#include "core/common/Keys.h"
#include "core/model/ModelTypes.h"

#include <QString>
#include <QStringView>

#include <optional>

class QWidget;

namespace sv {

struct TCurFile;

inline const QString kOidcInitFailed = QStringLiteral("OIDC connector initialization failed.");
inline const QString kIdentitySignInFailed =
    QStringLiteral("The sign-in with the identity provider was refused or cancelled.");

// The identity provider did not prove who the user is. The key that would follow is never made, so this is
// no wrong password: the attempt ends with this message.
class EIdentitySignInFailed : public ESVException
{
public:
    explicit EIdentitySignInFailed(QString message = kIdentitySignInFailed) : ESVException(std::move(message)) {}
};

// The database key of a sign-in of the given authentication type: from the password (and key file), the
// account, or the key an identity-provider or passkey sign-in gave. Runs on the sign-in worker; raises
// kUnknownAuthenticationType for any other type.
TKey256 DeriveSignInKey(const TCurFile& file, int type, QStringView password, const std::optional<TKey256>& externalKey,
                        const std::optional<TKey256>& signedInKey);

// The legacy derivation of a text: no key file, an empty salt, 4096 iterations.
TKey256 LegacyTextKey(QStringView text);

// Copies the record's server and passkey values into the shared server record (FServerInfo), before one
// of the key routines below runs.
void FillServerRecord(const TCurFile& file);

// Each reads the shared server record (FServerInfo) that the caller filled from the database's header.
// The sign-ins open their own modal windows: user-interface thread only.
TKey256 GetAzureDatabaseKey();
TKey256 GetOidcDatabaseKey();
// The passkey dialog is owned by owner. fromHmacSecret, when given, tells whether the key is the
// authenticator's hmac-secret output rather than one made of the credential's identifiers.
TKey256 GetPasskeyDatabaseKey(QWidget* owner, bool* fromHmacSecret = nullptr);
// The key of an identity sign-in of the given type: Azure, OIDC, and the passkey for any other.
TKey256 GetIdentityDatabaseKey(TAuthenticationType type, QWidget* owner);

} // namespace sv
