/*
 * Holds the messages and labels of the confirmation prompts as inline constants, so that all units
 * including it share one object of each. The reason prompt looks up its title, button and label in
 * kReasonModes by the mode number.
 */
#pragma once

#include <QString>

namespace sv {

// The texts of the confirmation prompts.
inline const QString kWrongMasterPassword =
    QStringLiteral("The master password is incorrect. Please re-enter your password. Passwords are case-sensitive. "
                   "Make sure CAPS LOCK is not on.");
inline const QString kPasskeyDoesNotMatch = QStringLiteral("The passkey does not unlock this database.");

inline const QString kEnterCurrentPassword = QStringLiteral("Please enter the current password.");
inline const QString kInvalidSecondPassword = QStringLiteral("Invalid password.");
inline const QString kEnterNewPassword = QStringLiteral("Please enter a non-empty new password.");
inline const QString kNewPasswordsDiffer = QStringLiteral("The entered new passwords do not match.");

// One row for each kind of confirmation. Required and Optional are two wordings of the same label,
// chosen by whether a reason must be given.
struct TReasonModeTexts
{
    // Rows are found by comparing this number, not by their position, so a mode equals its index
    // plus one without the lookup depending on it.
    int Mode;
    QString Title;
    QString OkButton;
    QString Required;
    QString Optional;
};

// Named constants because modes 1 and 4 share both labels.
inline const QString kDeletionReasonRequired = QStringLiteral("Reason of deletion (required):");
inline const QString kDeletionReasonOptional = QStringLiteral("Reason of deletion (optional):");

// By mode, 1 to 4: delete, print, export, move to the server's recycle bin.
inline const TReasonModeTexts kReasonModes[] = {
    {1, QStringLiteral("Confirm deletion."), QStringLiteral("Delete"), kDeletionReasonRequired,
     kDeletionReasonOptional},
    {2, QStringLiteral("Confirm printing entries."), QStringLiteral("Print"),
     QStringLiteral("Reason of printing (required):"), QStringLiteral("Reason of printing (optional):")},
    {3, QStringLiteral("Confirm exporting entries."), QStringLiteral("Export"),
     QStringLiteral("Reason of exporting (required):"), QStringLiteral("Reason of exporting (optional):")},
    {4, QStringLiteral("Confirm moving to Recycle Bin on the Sentrova Vault Enterprise Server."),
     QStringLiteral("Move to"), kDeletionReasonRequired, kDeletionReasonOptional},
};

} // namespace sv
