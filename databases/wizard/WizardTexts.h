/*
 * Holds the wizard's wording as inline constants, so several sources can include it and still
 * share one object for each text. Some entries are tied to code: the card arrays are indexed by
 * card number, and a few texts contain placeholders that the wizard fills in. Changing the order
 * or a placeholder therefore changes behaviour, while other wording can be edited freely.
 */
#pragma once

#include "databases/CredentialTexts.h"

#include <QString>

namespace sv {

inline const QString kWizardCaption = QStringLiteral("New database");
// Indexed by the card constants in NewFile.cpp; SetCard does no range check, so there must be one
// entry for each card.
inline const QString kCardHeaders[] = {
    QStringLiteral("Create New Database"),
    QStringLiteral("Protection Method"),
    QStringLiteral("Security Settings"),
    QStringLiteral("Description and Hint"),
};
// Runs parallel to kCardHeaders: entry 2, for example, belongs to "Security Settings".
inline const QString kCardInstructions[] = {
    QStringLiteral("Choose a name and storage location for your database."),
    QStringLiteral("Choose how the database should be protected and set credentials."),
    QStringLiteral("Configure the key derivation function and other security options."),
    QStringLiteral("Enter an optional description for the database and a hint for the master password."),
};
// Appears beside the box only when it holds nothing but spaces; a completely empty box just keeps
// Next disabled.
inline const QString kNameMissing = QStringLiteral("Enter a name for the database.");
inline const QString kNameWithFolder =
    QStringLiteral("The database name cannot contain \"/\" or \"\\\"; choose the folder as the storage location.");
inline const QString kNameIsFolder = QStringLiteral("\".\" and \"..\" cannot be used as a database name.");
// SetCard adds a line break and the full path, so the text ends with the colon.
inline const QString kTargetFile = QStringLiteral("The database will be created as:");
inline const QString kFinish = QStringLiteral("Finish");
inline const QString kNext = QStringLiteral("Next >");
// The Home page's commands that add a storage location, in the order of its menu.
inline const QString kAddStorageCommands[] = {
    QStringLiteral("Internet Server (FTP / WebDAV / HTTP)"),
    QStringLiteral("Dropbox"),
    QStringLiteral("Google Drive"),
    QStringLiteral("Microsoft OneDrive"),
    QStringLiteral("Microsoft OneDrive for Business"),
    QStringLiteral("Box Cloud"),
    QStringLiteral("HiDrive Cloud"),
};
inline const QString kCipherCbcNote = QStringLiteral("For compatibility with older Sentrova Vault clients.");
inline const QString kCipherGcmNote = QStringLiteral("Recommended for new databases.");
// Answering yes lets the wizard go on; the existing file is not touched until the save after
// Finish.
inline const QString kReplaceList =
    QStringLiteral("A database with the same name already exists. Do you want to overwrite it?");
inline const QString kNoPassword = QStringLiteral("Please enter a password.");
inline const QString kNotRetyped = QStringLiteral("The passwords do not match.");
inline const QString kPassInHint = QStringLiteral("Hint must not contain the password!");
inline const QString kPassInComment = QStringLiteral("Description must not contain the password!");
// FormatText puts the resolved path in place of %s, and kErrorLine follows on the next line with
// the system's reason.
inline const QString kErrorOpeningFile = QStringLiteral("Cannot load the key file \"%s\".");
inline const QString kErrorLine = QStringLiteral("Error: %s");
// btnBenchmarkClick searches for the exact characters %.3f, so another precision here would leave
// the placeholder unreplaced.
inline const QString kBenchmarkTitle = QStringLiteral("Key derivation took %.3f seconds.");
// BenchmarkAdvice picks among these four by elapsed time, with limits at 250, 1000 and 2000 ms.
inline const QString kBenchmarkFast =
    QStringLiteral("This is quite fast. Consider increasing the parameters for better security.");
inline const QString kBenchmarkGood = QStringLiteral("Good balance between security and usability.");
inline const QString kBenchmarkStrong =
    QStringLiteral("Strong security. The database will take a moment to open each time.");
inline const QString kBenchmarkSlow =
    QStringLiteral("Very slow. This may be inconvenient for daily use. Consider lowering the parameters.");
// Serves twice: as the note under the cipher box when nothing valid is selected, and as the
// exception text when Store is called in that state.
inline const QString kUnsupportedCipher = QStringLiteral("Unsupported encryption algorithm.");
inline const QString kUnsupportedKdf = QStringLiteral("Unsupported KDF type.");
// The categories of a new database, in this order.
inline const QString kDefaultCategories[] = {
    QStringLiteral("General"),  QStringLiteral("Windows"),      QStringLiteral("Private"),
    QStringLiteral("Internet"), QStringLiteral("Home Banking"),
};

} // namespace sv
