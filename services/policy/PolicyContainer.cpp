/*
 * Holds the rules of a policy file and answers whether a master password, an action or a storage
 * location is permitted. Loading sets a state next to the rules: no binding file, a refused one,
 * or an enforced one. Actions, locations and options depend on that state, whereas the master
 * password rules apply whenever their values are set. A refused feature is reported to the
 * installed notifier and then ends the caller's operation with EAbort.
 */
#include "services/policy/PolicyContainer.h"

#include "core/common/Exceptions.h"
#include "core/common/Text.h"
#include "core/common/WipingString.h"
#include "core/model/ModelTypes.h"
#include "platform/Slot.h"
#include "services/folders/UserFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <bit>
#include <cmath>

namespace sv {
namespace {

// A static inside the function is created on first use, so the slot is ready even for code that
// runs during static initialisation.
TBorrowedSlot<IPolicyNotifier>& Notifier()
{
    static TBorrowedSlot<IPolicyNotifier> notifier;
    return notifier;
}

const QString kLineBreak = QStringLiteral("\r\n");

// Returns one bit per character group found, for comparison with SelectedGroups. Blanks, control
// characters and everything beyond ASCII set no bit, so they never help to meet the complexity
// rule.
quint32 GroupsIn(QStringView password)
{
    quint32 groups = 0;
    for (const QChar c : password) {
        const char16_t code = c.unicode();
        if (code >= u'a' && code <= u'z')
            groups |= kGroupLower;
        else if (code >= u'A' && code <= u'Z')
            groups |= kGroupUpper;
        else if (code >= u'0' && code <= u'9')
            groups |= kGroupDigits;
        else if (code >= 33 && code <= 126)
            groups |= kGroupSpecial; // the printable ASCII characters that are no letter, digit or blank
    }
    return groups;
}

// Days since the newest master password was set; none for an empty history.
std::optional<double> PasswordAge(const IMasterPasswordHistory* history)
{
    if (!history)
        return std::nullopt;
    const std::optional<TDateTime> changed = history->LastChange();
    if (!changed)
        return std::nullopt;
    // Both values count in days with the time as the fraction: a password set 36 hours ago has an
    // age of 1.5.
    return FromQDateTime(QDateTime::currentDateTime()) - *changed;
}

} // namespace

IPolicyNotifier* SetPolicyNotifier(IPolicyNotifier* notifier)
{
    return Notifier().Set(notifier);
}

TPolicyTexts& PolicyTexts()
{
    static TPolicyTexts texts;
    return texts;
}

// The table that ties property names to members. State is not in it, so it has to be set in code,
// as LoadLocalPolicy does. The array is static because the returned span only points to it.
std::span<const TPublishedProperty<TPolicyContainer>> TPolicyContainer::Properties()
{
    using namespace published;
    using T = TPolicyContainer;
    auto name = [](const char* text) { return QLatin1StringView(text); };
    static const TPublishedProperty<T> properties[] = {
        VersionProperty<T>(),
        NoDefault(Field<&T::Active>(name("Active"), false, kBooleanNames)),
        Field<&T::Token>(name("Token"), {}),
        Field<&T::TimeStamp>(name("TimeStamp"), 0),
        Owned<&T::MasterPassword>(name("MasterPassword")),
        Owned<&T::AllowedLocations>(name("AllowedLocations")),
        Owned<&T::ActionPolicy>(name("ActionPolicy")),
        Owned<&T::OptionsPolicy>(name("OptionsPolicy")),
    };
    return properties;
}

// Copies the rules but not State; a caller that wants the target enforced must set that itself.
void TPolicyContainer::AssignTo(TPolicyContainer& target) const
{
    // Assigning a container to itself is left out before any part is touched.
    if (&target == this)
        return;
    target.Active = Active;
    target.Token = Token;
    target.TimeStamp = TimeStamp;
    target.MasterPassword.Assign(MasterPassword);
    target.AllowedLocations.Assign(AllowedLocations);
    target.ActionPolicy.Assign(ActionPolicy);
    target.OptionsPolicy.Assign(OptionsPolicy);
}

// Collects a line for every broken rule and throws once at the end, so the user sees all of them
// together. It does not look at State, so the rules of a file without a token count here too.
void TPolicyContainer::CheckPassword(QStringView password, const IMasterPasswordHistory* history) const
{
    const TPolicyTexts& texts = PolicyTexts();
    const TMasterPasswordPolicy& rules = MasterPassword;
    QString broken;
    auto add = [&broken](const QString& line) { broken += line + kLineBreak; };

    if (rules.MinLength > 0 && password.size() < rules.MinLength)
        add(texts.MasterPasswordMinLength.arg(rules.MinLength));

    if (rules.MeetCompexity) {
        // Bits outside the four known groups are dropped; they would raise the number of selected
        // groups without any character being able to meet them.
        const quint32 selectedGroups =
            rules.SelectedGroups & (kGroupLower | kGroupUpper | kGroupDigits | kGroupSpecial);
        const int present = std::popcount(GroupsIn(password) & selectedGroups);
        const int selected = std::popcount(selectedGroups);
        // With all four groups selected and MinGroups 3, "abc123" has 2 of the 3 required and is
        // refused. Without IncludeAtLeast all 4 would be required.
        const int required = rules.IncludeAtLeast ? rules.MinGroups : selected;
        if (present < required) {
            if (required == selected)
                add(texts.MasterPasswordMustInclude2);
            else
                add(texts.MasterPasswordMustInclude.arg(required).arg(selected));
            const std::pair<quint32, const QString*> groups[] = {
                {kGroupLower, &texts.MasterPasswordLows},
                {kGroupUpper, &texts.MasterPasswordCaps},
                {kGroupDigits, &texts.MasterPasswordNumerals},
                {kGroupSpecial, &texts.MasterPasswordSpecials},
            };
            // Lists every selected group, not just the ones the password lacks.
            for (const auto& [group, text] : groups)
                if (selectedGroups & group)
                    add(*text);
        }
    }

    // Here History only switches the test on and fills in the message; which passwords count as
    // used is up to the history object.
    if (history && rules.History > 0 && history->ContainsPassword(password))
        add(texts.MasterPasswordHistory.arg(rules.History));

    // Trim takes off the line break that add puts after the last line.
    if (!broken.isEmpty())
        throw ESVBadRequest(texts.MasterPasswordNotMeet + kLineBreak + Trim(broken));
}

void TPolicyContainer::CheckMaxAge(const IMasterPasswordHistory* history) const
{
    if (MasterPassword.MaxAge <= 0)
        return;
    // A database without recorded master password has nothing that could have expired.
    const std::optional<double> days = PasswordAge(history);
    // Strictly above: with a MaxAge of 90 an age of exactly 90 days passes and 90.5 is refused.
    if (days && *days > MasterPassword.MaxAge)
        throw EPolicyException(PolicyTexts().MasterPasswordExpired);
}

void TPolicyContainer::CheckMinAge(const IMasterPasswordHistory* history) const
{
    if (MasterPassword.MinAge <= 0)
        return;
    const std::optional<double> days = PasswordAge(history);
    // An unknown age does not hold up the change. With a MinAge of 7 and an age of 2.2 days, 4.8
    // remain and the message says 5.
    if (days && MasterPassword.MinAge > *days) {
        const int wait = int(std::nearbyint(MasterPassword.MinAge - *days));
        throw EPolicyException(PolicyTexts().MasterPasswordMinAge.arg(wait));
    }
}

// Maps a feature code to its switch in ActionPolicy. Codes without a case stay enabled, so a new
// restricted feature needs its own case here.
void TPolicyContainer::CheckAction(quint32 code) const
{
    if (State != TPolicyState::Enforced)
        return;
    bool enabled = true;
    switch (code) {
    case kFeatureExternalEncrypt:
        enabled = ActionPolicy.ExternalEncryptEnabled;
        break;
    case kFeatureExternalDecrypt:
        enabled = ActionPolicy.ExternalDecryptEnabled;
        break;
    case kFeatureExternalErase:
        enabled = ActionPolicy.ExternalEraseEnabled;
        break;
    case kFeatureExport:
        enabled = ActionPolicy.ExportEnabled;
        break;
    case kFeaturePrint:
        enabled = ActionPolicy.PrintEnabled;
        break;
    case kFeatureSynchronize:
        enabled = ActionPolicy.SynchronizeEnabled;
        break;
    case kFeatureCopyToClipboard:
        enabled = ActionPolicy.CopyToClipboardEnabled;
        break;
    case kFeatureInstallUSB:
        enabled = ActionPolicy.InstallUSBEnabled;
        break;
    default:
        break;
    }
    if (!enabled)
        throw EPolicyException(PolicyTexts().ActionDisabled);
}

// The entry point for callers: picks the check by feature code and turns its refusal into a
// message and an EAbort. Arguments matter only for the master password features; the other codes
// ignore them.
void TPolicyContainer::CheckFeature(quint32 code, const TFeatureArguments& arguments) const
{
    try {
        switch (code) {
        case kFeatureSetMasterPassword: {
            // The password is copied into a string that wipes itself, so the copy does not linger
            // after the check or after an exception.
            const TWipingString password(arguments.Password.toString());
            CheckPassword(password, arguments.History);
            break;
        }
        case kFeatureUseMasterPassword:
            CheckMaxAge(arguments.History);
            break;
        case kFeatureChangeSignIn:
            CheckMinAge(arguments.History);
            break;
        default:
            CheckAction(code);
            break;
        }
    } catch (const Exception& error) {
        // Without a notifier the refusal is silent, but the operation is still stopped by the
        // EAbort below.
        if (IPolicyNotifier* notifier = Notifier().Find())
            notifier->ShowPolicyRefusal(PolicyTexts().Title, error.Message());
        // Thrown from inside the handler, so this try block does not catch it again. The original
        // error type does not reach the caller.
        throw EAbort();
    }
}

// Without a binding file every location is allowed; after a refused file every one but the local
// is. Only an enforced policy is asked for its single switches.
bool TPolicyContainer::IsLocationAllowed(TFileLocation location) const
{
    switch (State) {
    case TPolicyState::NoFile:
        return true;
    case TPolicyState::Refused:
        return location != flLocal;
    case TPolicyState::Enforced:
        break;
    }
    switch (location) {
    case flLocal:
        return AllowedLocations.local;
    case flUSB:
        return AllowedLocations.USB;
    case flInternet:
        return AllowedLocations.Internet;
    case flDIZServer:
        return AllowedLocations.SVServer;
    case flDropbox:
        return AllowedLocations.Dropbox;
    case flGoogleDrive:
        return AllowedLocations.GDrive;
    case flOneDrive:
        return AllowedLocations.OneDrive;
    case flBoxNet:
        return AllowedLocations.Box;
    case flHiDrive:
        return AllowedLocations.HiDrive;
    }
    // Reached by a location without a case above, which an enforced policy therefore denies.
    return false;
}

// The pointer leads into this container and must not outlive it; null means that no option is
// imposed.
const TOptionsPolicy* TPolicyContainer::EnforcedOptions() const
{
    return State == TPolicyState::Enforced ? &OptionsPolicy : nullptr;
}

QString LocalPolicyFileName(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("Data/default.localpolicy"));
}

// A missing file leaves NoFile and the rules as they were. An unreadable file or a wrong token
// gives Refused, and a matching token gives Enforced. A file without a token hands over its rules
// but stays at NoFile, so its action, location and option parts do not bind.
void LoadLocalPolicy(TPolicyContainer& policy, const QString& fileName, const QString& expectedToken)
{
    policy.Active = true;
    policy.State = TPolicyState::NoFile;
    if (QFileInfo::exists(fileName)) {
        // Read into a separate object, so that a file which fails to load or to match cannot leave
        // half of its rules in policy.
        TPolicyContainer loaded;
        if (!loaded.LoadFromFile(fileName)) {
            policy.State = TPolicyState::Refused;
        } else if (loaded.Token.isEmpty()) {
            // Written by the options dialog, not by an administrator: its rules, no binding parts.
            loaded.AssignTo(policy);
        } else if (!loaded.CheckToken(expectedToken)) {
            policy.State = TPolicyState::Refused;
        } else {
            loaded.AssignTo(policy);
            // Needed after the assignment, since AssignTo does not carry the state over.
            policy.State = TPolicyState::Enforced;
        }
        if (policy.State == TPolicyState::Refused)
            policy.AllowedLocations.local = false;
    }
    // Set last, because AssignTo has copied the Active value of the file.
    policy.Active = false;
}

void SaveLocalPolicy(TPolicyContainer& policy, const QString& fileName)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    // Stops before anything is written when the folder cannot be made.
    if (!ForcePrivateDirectories(folder))
        throw EFCreateError(fileName, QStringLiteral("The folder cannot be created."));
    // Runs for a folder that already existed as well, so wider rights on it are narrowed to the
    // owner before the file is written.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    policy.SaveToFile(fileName);
}

} // namespace sv
