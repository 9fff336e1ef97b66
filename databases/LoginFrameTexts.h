/*
 * Holds the texts of the sign-in frame as one shared object per text across all sources that
 * include it; places such as %1 are filled by the caller with QString::arg.
 */
#pragma once

#include "databases/CredentialTexts.h"

#include <QString>

namespace sv {

inline const QString kFrameOpenTitle = QStringLiteral("Open database \"%1\"");
inline const QString kFrameUnlockTitle = QStringLiteral("Unlock database \"%1\"");
inline const QString kFrameOfflineTitle = QStringLiteral("%1 - [OFFLINE] - vlts://%2:%3/%4");
inline const QString kFrameUnlock = QStringLiteral("Unlock");
inline const QString kFrameLogin = QStringLiteral("LOGIN");
inline const QString kFrameBlocked =
    QStringLiteral("To prevent brute-force attacks, the dialog box is disabled for %1 sec.");
inline const QString kWrongPassOrExtFile = QStringLiteral(
    "The master password and/or key file are incorrect. Please check the authentication mode, password and "
    "selected key file. Passwords are case-sensitive. Make sure CAPS LOCK is not on.");
inline const QString kPasswordHint = QStringLiteral("Password hint");
inline const QString kNoHint = QStringLiteral("No hint available");
inline const QString kUnknownAuthenticationType = QStringLiteral("Unknown authentication type.");
inline const QString kUnknownFileFormat = QStringLiteral("Unknown file format.");

} // namespace sv
