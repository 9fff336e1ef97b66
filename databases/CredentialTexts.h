#pragma once

#include <QString>

namespace sv {

// The texts that the sign-in frame, the new-database wizard and the password prompts share.
inline const QString kKeyFileLabel = QStringLiteral("Key file:");
inline const QString kKeyFileFilter = QStringLiteral("Key files (*.svk);;All files (*.*)");
inline const QString kShowVirtualKeyboard = QStringLiteral("Show virtual keyboard");
inline const QString kHideVirtualKeyboard = QStringLiteral("Hide virtual keyboard");

// The authentication types by their number, as the sign-in frame lists them.
inline const QString kAuthenticationTypeTexts[] = {
    QStringLiteral("Primary password"),
    QStringLiteral("Primary password and key file"),
    QStringLiteral("Key file"),
    QStringLiteral("Integrated Windows Authentication"),
    QStringLiteral("Azure AD Authentication"),
    QStringLiteral("OpenID Connect"),
    QStringLiteral("WebAuthn/Passkeys"),
};
// The first three, as the new-database wizard offers them.
inline const QString kNewDatabaseAuthenticationTypes[] = {
    QStringLiteral("Master password"),
    QStringLiteral("Master password and key file"),
    QStringLiteral("Key file"),
};

} // namespace sv
