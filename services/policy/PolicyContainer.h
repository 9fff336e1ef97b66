#pragma once

#include "core/common/DateTimes.h"
#include "core/common/FileLocation.h"
#include "services/policy/PolicyParts.h"
#include "services/settings/CustomSettingsContainer.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace sv {

// Feature codes the program asks CheckFeature about.
inline constexpr quint32 kFeatureExternalEncrypt = 0x10002;
inline constexpr quint32 kFeatureExternalDecrypt = 0x10003;
inline constexpr quint32 kFeatureExternalErase = 0x10004;
inline constexpr quint32 kFeatureAutoComplete = 0x20001;
inline constexpr quint32 kFeatureExport = 0x20002;
inline constexpr quint32 kFeaturePrint = 0x20003;
inline constexpr quint32 kFeatureSynchronize = 0x20004;
inline constexpr quint32 kFeatureCopyToClipboard = 0x20005;
inline constexpr quint32 kFeatureInstallUSB = 0x20008;
inline constexpr quint32 kFeatureSetMasterPassword = 0x30001;
inline constexpr quint32 kFeatureUseMasterPassword = 0x30002;
inline constexpr quint32 kFeatureChangeSignIn = 0x30003;

// What the policy reads of a database's master-password history.
class IMasterPasswordHistory
{
public:
    virtual ~IMasterPasswordHistory() = default;
    // Whether the password's hash is among the earlier master passwords.
    virtual bool ContainsPassword(QStringView password) const = 0;
    // When the newest master password was set; none for an empty history.
    virtual std::optional<TDateTime> LastChange() const = 0;
};

// Shows a refusal of the local policy to the user (a warning owned by the active window); the
// main window registers it, tests a fake.
class IPolicyNotifier
{
public:
    virtual ~IPolicyNotifier() = default;
    virtual void ShowPolicyRefusal(const QString& title, const QString& text) = 0;
};
// Registers the notifier, which takes itself out before it goes (nullptr: none); returns the one it replaces.
IPolicyNotifier* SetPolicyNotifier(IPolicyNotifier* notifier);

// The texts of the policy, in the active language; the shared data module fills them.
struct TPolicyTexts
{
    QString Title = QStringLiteral("Sentrova Vault - Local Policy");
    QString MasterPasswordNotMeet = QStringLiteral(
        "The password you entered does not comply with the Master Password Policy. Please choose another password "
        "that meets the following criteria:");
    QString MasterPasswordMinLength = QStringLiteral("- it contains at least %1 symbols;");
    QString MasterPasswordMustInclude =
        QStringLiteral("- it includes at least %1 of the following %2 groups of characters:");
    QString MasterPasswordMustInclude2 = QStringLiteral("- it includes the following groups of characters:");
    QString MasterPasswordLows = QStringLiteral("  - Lowercase letters (a-z)");
    QString MasterPasswordCaps = QStringLiteral("  - UPPERCASE letters (A-Z)");
    QString MasterPasswordNumerals = QStringLiteral("  - Numerals (0-9)");
    QString MasterPasswordSpecials = QStringLiteral("  - Special symbols (&, !, #, ...)");
    QString MasterPasswordHistory = QStringLiteral("- it must not be identical to %1 recently used master passwords;");
    QString MasterPasswordExpired =
        QStringLiteral("Your master password has expired. Please change the master password in the next dialog box.");
    QString MasterPasswordMinAge =
        QStringLiteral("You will be able to change the authentication settings in %1 day(s).");
    QString ActionDisabled = QStringLiteral("This action is disabled by the local policy.");
};
TPolicyTexts& PolicyTexts();

// How the policy came to be: the administrator's parts (locations, actions, options) bind only
// when a file bound to this user was read.
enum class TPolicyState {
    NoFile,   // no policy file, or one that binds no user: only the master-password rules apply
    Enforced, // a file whose token matched
    Refused,  // a file that could not be read or belongs to someone else: local databases refused
};

// The arguments of CheckFeature; which are used depends on the code.
struct TFeatureArguments
{
    QStringView Password;
    const IMasterPasswordHistory* History = nullptr;
};

// The local policy: master-password rules, allowed locations, enabled actions and enforced
// options, bound to a user by a token. On the client it is advisory: it guides the program's own
// commands, while the server enforces the rights of server databases.
class TPolicyContainer : public TCustomSettingsContainer
{
public:
    TPolicyContainer() = default;

    bool Active = false;
    QString Token;
    TDateTime TimeStamp = 0;
    TMasterPasswordPolicy MasterPassword;
    TAllowedLocations AllowedLocations;
    TActionPolicy ActionPolicy;
    TOptionsPolicy OptionsPolicy;

    TPolicyState State = TPolicyState::NoFile;

    QString ClassName() const override { return QStringLiteral("TPolicyContainer"); }
    TObjectRef PublishedRef() override { return TObjectRef(this, published::OpsOf<TPolicyContainer>()); }

    // Active, Token, TimeStamp and the four parts.
    void AssignTo(TPolicyContainer& target) const;

    // Exact comparison: case counts, two empty texts are equal.
    bool CheckToken(const QString& token) const { return token == Token; }

    // Raises ESVBadRequest listing every broken rule.
    void CheckPassword(QStringView password, const IMasterPasswordHistory* history = nullptr) const;

    // Returns when the operation may go on; otherwise shows why and raises the silent abort.
    void CheckFeature(quint32 code, const TFeatureArguments& arguments = {}) const;

    // Whether databases of that kind may be opened.
    bool IsLocationAllowed(TFileLocation location) const;
    // The enforced option values, or none when no administrator's policy binds.
    const TOptionsPolicy* EnforcedOptions() const;

    static std::span<const TPublishedProperty<TPolicyContainer>> Properties();

private:
    void CheckAction(quint32 code) const;
    void CheckMaxAge(const IMasterPasswordHistory* history) const;
    void CheckMinAge(const IMasterPasswordHistory* history) const;
};

// The path of the local policy below the data folder.
QString LocalPolicyFileName(const QString& dataFolder);

// Reads the policy file into the program-wide policy: a missing file leaves the initial rules; a
// file without token brings its master-password rules only; a file bound to the expected token
// binds whole; an unreadable file or a foreign token refuses local databases. The file is never
// moved or changed.
void LoadLocalPolicy(TPolicyContainer& policy, const QString& fileName, const QString& expectedToken);
// Creates the folder when missing and writes the policy.
void SaveLocalPolicy(TPolicyContainer& policy, const QString& fileName);

} // namespace sv
