#pragma once

#include "core/model/ModelTypes.h"

#include <QString>

namespace sv {

// The settings key that counts a database's failed sign-ins, and the tick of the wait after too many.
inline const QString kFailedLogins = QStringLiteral("FailedLogins");
inline constexpr int kBlockInterval = 1000;

// Which of the two secrets a way of protection asks for; the identity and passkey ways ask for neither.
inline bool UsesKeyFile(int type)
{
    return type == atPasswordAndExtKey || type == atExtKeyOnly;
}

inline bool UsesPassword(int type)
{
    return type == atPasswordOnly || type == atPasswordAndExtKey;
}

// Enables the key-file and password rows of a sign-in form for the chosen way of protection; the sign-in
// frame and the password prompt name their rows alike.
template <class Form>
void EnableSecretRows(Form& ui, int type)
{
    ui.lblExtKeyFile->setEnabled(UsesKeyFile(type));
    ui.cbExtKeyFile->setEnabled(UsesKeyFile(type));
    ui.btnExtKeyFile->setEnabled(UsesKeyFile(type));
    ui.lblPassword->setEnabled(UsesPassword(type));
    ui.edtPassword->setEnabled(UsesPassword(type));
}

} // namespace sv
