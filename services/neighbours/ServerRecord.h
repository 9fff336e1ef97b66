#pragma once

#include "core/common/WipingString.h"
#include "core/files/CurFile.h"

#include <QByteArray>

namespace sv {

// The Home page's shared server record: the sign-in code copies a header's server and passkey values
// into it before an identity-provider or passkey key is made, and the key routines read them there.
// User-interface thread only.
TCurFile& FServerInfo();
// The secret the last passkey assertion proved; kept in a wiping string, never written anywhere.
TWipingString& FServerPassword();

// Takes an assertion response: the secret := "id" followed by "response.userHandle", the relying party
// of the record := the "origin" of the decoded "response.clientDataJSON" without its scheme. Raises
// ESVException when the response is no such object.
void ApplyPasskeyAssertion(const QByteArray& responseJson);

} // namespace sv
