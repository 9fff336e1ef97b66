/*
 * Keeps the user-visible texts in two macro lists and turns them into a struct of plain QString
 * fields, so that a text is read as a member instead of being looked up by string. A list row
 * supplies both the field name and the English default, and UpdateStrings expands the same lists
 * to overwrite the fields from the translation container. The field name doubles as the
 * container's identifier, so renaming a row also changes the key that language files must use. The
 * fields are a snapshot: they change only when UpdateStrings runs or someone assigns to them, not
 * when the container changes.
 */
#pragma once

#include <QString>

namespace sv {

// The program-wide translated texts of the shared data module, each with its English text.
#define SV_STORAGE_TEXTS(X)                                                                                            \
    X(strSNoOpenDatabases, "No open databases")                                                                        \
    X(strSMin, "min")                                                                                                  \
    X(strs2FASecret, "2FA Secret")                                                                                     \
    X(strsWelcome, "Welcome to %s!")                                                                                   \
    X(strsUnknown, "<Unknown>")                                                                                        \
    X(strsPasskey, "Passkey")                                                                                          \
    X(strsCustom, "Custom")                                                                                            \
    X(strsCertificate, "Certificate")                                                                                  \
    X(strsOther, "Other")                                                                                              \
    X(strSPartnerID, "Partner ID")                                                                                     \
    X(strSFileTransfer, "File transfer")                                                                               \
    X(strSRemoteControl, "Remote control")                                                                             \
    X(strsRDP, "Remote Desktop Connection")                                                                            \
    X(strsLocationDisabled, "This storage location is disabled.")                                                      \
    X(strsTitle, "Sentrova Vault - Local Policy")                                                                      \
    X(strsDocument, "Document")                                                                                        \
    X(strsClipbrdEmpties, "It will be deleted in %d seconds.")                                                         \
    X(strsCopiedToClipbrd, "%s copied into clipboard.")                                                                \
    X(strSLastAccessed, "Last accessed:")                                                                              \
    X(strsInformation, "Information")                                                                                  \
    X(strsIdentity, "Identity")                                                                                        \
    X(strsLicense, "Software License")                                                                                 \
    X(strsCreditCard, "Credit Card")                                                                                   \
    X(strsAlways, "Always")                                                                                            \
    X(strsOften, "Often")                                                                                              \
    X(strsFrequently, "Frequently")                                                                                    \
    X(strsOccasionally, "Occasionally")                                                                                \
    X(strsRarely, "Rarely")                                                                                            \
    X(strSType, "Type:")                                                                                               \
    X(strsECCard, "Banking")                                                                                           \
    X(strsEncryptedFile, "Encrypted File")                                                                             \
    X(strsUsageFrequency, "Frequency of use:")                                                                         \
    X(strsPolicyWarning, "Passwords Policy Warning")                                                                   \
    X(strsMarkAsSafe, "Ignore password policies for this entry")                                                       \
    X(strsMasterPasswordSpecials, "  - Special symbols (&, !, #, ...)")                                                \
    X(strsMasterPasswordLows, "  - Lowercase letters (a-z)")                                                           \
    X(strsMasterPasswordNumerals, "  - Numerals (0-9)")                                                                \
    X(strsMasterPasswordCaps, "  - UPPERCASE letters (A-Z)")                                                           \
    X(strsMasterPasswordMustInclude, "- it includes at least %d of the following %d groups of characters:")            \
    X(strsMasterPasswordMustInclude2, "- it includes the following groups of characters:")                             \
    X(strsMasterPasswordMinAge, "You will be able to change the authentication settings in %d day(s).")                \
    X(strsMasterPasswordExpired,                                                                                       \
      "Your master password has expired. Please change the master password in the next dialog box.")                   \
    X(strsMasterPasswordMeetCompexity,                                                                                 \
      "- it contains at least 3 of the following symbol groups: Capitals (A-Z), small letters (a-z), digits (0-9), "   \
      "special symbols (for ex. \u00A7, $, !);")                                                                       \
    X(strsMasterPasswordHistory, "- it must not be identical to %d recently used master passwords;")                   \
    X(strsMasterPasswordMinLength, "- it contains at least %d symbols;")                                               \
    X(strsMasterPasswordNotMeet,                                                                                       \
      "The password you entered does not comply with the Master Password Policy. Please choose another password "      \
      "that meets the following criteria:")                                                                            \
    X(strsFeatureDisabled, "This feature is disabled.")                                                                \
    X(strsExpiredOn, "Expired on:")                                                                                    \
    X(strsNever, "Never")                                                                                              \
    X(strsKeyboard, "Keyboard")                                                                                        \
    X(strsClipbordII, "Clipboard II")                                                                                  \
    X(strsClipbordI, "Clipboard I")                                                                                    \
    X(strSWaitingForUSB, "The USB drive has been unplugged from the system! The application will wait for it to be "   \
                         "plugged in again before continuing...")

// Texts of the main window that the shared routines show: entry and folder names, the root caption
// and the column titles of the entry list.
#define SV_MAIN_WINDOW_TEXTS(X)                                                                                        \
    X(strSPassword, "Password")                                                                                        \
    X(strSGroup, "Folder")                                                                                             \
    X(strSMyPasswords, "My Passwords")                                                                                 \
    X(strSColumnUserName, "User name")                                                                                 \
    X(strSColumnPassword, "Password")                                                                                  \
    X(strSColumnURL, "URL")                                                                                            \
    X(strSColumnComments, "Comments")                                                                                  \
    X(strSColumnImportance, "Importance")                                                                              \
    X(strSColumnExpiryDate, "Expiry date")                                                                             \
    X(strSColumnCategory, "Category")                                                                                  \
    X(strSColumnTags, "Tags")                                                                                          \
    X(strSUsername, "User name")                                                                                       \
    X(strSURL, "URL")                                                                                                  \
    X(strSCategory, "Category")                                                                                        \
    X(strSAuthor, "Author")                                                                                            \
    X(strSTags, "Tags")                                                                                                \
    X(strSImportance, "Importance")                                                                                    \
    X(strSExpiryDate, "Expiry date")                                                                                   \
    X(strSLastModified, "Last modified")                                                                               \
    X(strSComments, "Comments")                                                                                        \
    X(strSExpired, "Expired")                                                                                          \
    X(strSHigh, "High")                                                                                                \
    X(strSMedium, "Medium")                                                                                            \
    X(strSLow, "Low")

// The texts in the active language; refreshed by UpdateStrings, which other units read directly.
struct TTranslatedTexts
{
#define SV_DECLARE_TEXT(name, english) QString name = QString::fromUtf8(english);
    // Both lists expand into the same struct, so a name may occur only once across the two; a
    // repeated name is a compile error. Equal English texts are fine under different names:
    // strSPassword and strSColumnPassword both start as "Password", yet each has its own
    // identifier and can be translated differently. A new row needs no further code, since
    // UpdateStrings walks the same lists, but its identifier must also be known to the translation
    // container: an unknown one yields an empty text, which then replaces the English default.
    SV_STORAGE_TEXTS(SV_DECLARE_TEXT)
    SV_MAIN_WINDOW_TEXTS(SV_DECLARE_TEXT)
#undef SV_DECLARE_TEXT
};

// Defined in TranslatedTexts.cpp and built during static initialisation, so a static object in
// another unit must not read it from its own constructor, as the order between units is not fixed.
// Call UpdateStrings after SetActiveLanguage, and also after LoadFromFile, SetText or Reset, which
// run no listeners. A QString copied out of a field earlier keeps the old language, so windows
// that are already open must fetch their texts again. No lock guards the fields; a refresh must
// not overlap with reads on another thread.
extern TTranslatedTexts TranslatedTexts;

// Copies the texts of the active language into TranslatedTexts.
void UpdateStrings();

} // namespace sv
