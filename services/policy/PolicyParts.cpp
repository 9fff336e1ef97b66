/*
 * Declares how the four parts of the local policy are stored: one table of published properties
 * per part, pairing a field with its name in the file and a default value. A property that equals
 * its declared default is left out on saving, and an object filled from that file then keeps its
 * initial value. The defaults here and the initial values in PolicyParts.h therefore have to
 * agree, or the entry has to be wrapped in NoDefault. Each table is a function-local static, built
 * on the first call and shared by all later ones.
 */
#include "services/policy/PolicyParts.h"

#include "core/model/ModelTypes.h"

namespace sv {
namespace {

// The view keeps only the pointer and length, so the text has to outlive the tables; the string
// literals passed here last as long as the program.
QLatin1StringView Name(const char* text)
{
    return QLatin1StringView(text);
}

} // namespace

// The returned span points into the static table and stays valid until the program ends. Changing
// a name here changes the name in the file, so policies already written would no longer match it.
std::span<const TPublishedProperty<TMasterPasswordPolicy>> TMasterPasswordPolicy::Properties()
{
    using namespace published;
    using T = TMasterPasswordPolicy;
    // The entries without NoDefault repeat the initial values: SelectedGroups 15 is 1 + 2 + 4 + 8,
    // all four group bits, and MinGroups is 3. A policy with these values leaves both out, and a
    // fresh object still ends up with 15 and 3. MinLength is written even when it is 8.
    static const TPublishedProperty<T> properties[] = {
        // Declared with defaults (24 and 42) that differ from the initial values, these two would
        // read back as 12 and 60 when left out; they are always written instead.
        NoDefault(Field<&T::History>(Name("History"), 24)),
        NoDefault(Field<&T::MaxAge>(Name("MaxAge"), 42)),
        NoDefault(Field<&T::MinAge>(Name("MinAge"), 1)),
        NoDefault(Field<&T::MinLength>(Name("MinLength"), 8)),
        Field<&T::MeetCompexity>(Name("MeetCompexity"), true, kBooleanNames),
        Field<&T::IncludeAll>(Name("IncludeAll"), false, kBooleanNames),
        Field<&T::IncludeAtLeast>(Name("IncludeAtLeast"), true, kBooleanNames),
        Field<&T::SelectedGroups>(Name("SelectedGroups"), 15),
        Field<&T::MinGroups>(Name("MinGroups"), 3),
    };
    return properties;
}

std::span<const TPublishedProperty<TAllowedLocations>> TAllowedLocations::Properties()
{
    using namespace published;
    using T = TAllowedLocations;
    // Only SVServer defaults to true, so a file that names no location permits server databases
    // and nothing else. A policy that also permits USB needs just the one entry for USB, since the
    // others still equal their defaults.
    static const TPublishedProperty<T> properties[] = {
        Field<&T::local>(Name("local"), false, kBooleanNames),
        Field<&T::USB>(Name("USB"), false, kBooleanNames),
        Field<&T::Internet>(Name("Internet"), false, kBooleanNames),
        Field<&T::SVServer>(Name("SVServer"), true, kBooleanNames),
        Field<&T::Dropbox>(Name("Dropbox"), false, kBooleanNames),
        Field<&T::GDrive>(Name("GDrive"), false, kBooleanNames),
        Field<&T::OneDrive>(Name("OneDrive"), false, kBooleanNames),
        Field<&T::OneDrive4B>(Name("OneDrive4B"), false, kBooleanNames),
        Field<&T::Box>(Name("Box"), false, kBooleanNames),
        Field<&T::HiDrive>(Name("HiDrive"), false, kBooleanNames),
    };
    return properties;
}

std::span<const TPublishedProperty<TActionPolicy>> TActionPolicy::Properties()
{
    using namespace published;
    using T = TActionPolicy;
    // An action missing from the file falls back to the value here: clipboard copying, TANs and
    // the second password stay on, the others stay off. Changing a default without its initial
    // value in the header would turn left-out entries into the opposite setting.
    static const TPublishedProperty<T> properties[] = {
        Field<&T::ExportEnabled>(Name("ExportEnabled"), false, kBooleanNames),
        Field<&T::PrintEnabled>(Name("PrintEnabled"), false, kBooleanNames),
        Field<&T::SynchronizeEnabled>(Name("SynchronizeEnabled"), false, kBooleanNames),
        Field<&T::ExternalEncryptEnabled>(Name("ExternalEncryptEnabled"), false, kBooleanNames),
        Field<&T::ExternalDecryptEnabled>(Name("ExternalDecryptEnabled"), false, kBooleanNames),
        Field<&T::ExternalEraseEnabled>(Name("ExternalEraseEnabled"), false, kBooleanNames),
        Field<&T::CopyToClipboardEnabled>(Name("CopyToClipboardEnabled"), true, kBooleanNames),
        Field<&T::TANsEnabled>(Name("TANsEnabled"), true, kBooleanNames),
        Field<&T::SecondPassEnabled>(Name("SecondPassEnabled"), true, kBooleanNames),
        Field<&T::InstallUSBEnabled>(Name("InstallUSBEnabled"), false, kBooleanNames),
        Field<&T::ReadTOTPSecrets>(Name("ReadTOTPSecrets"), false, kBooleanNames),
    };
    return properties;
}

std::span<const TPublishedProperty<TOptionsPolicy>> TOptionsPolicy::Properties()
{
    using namespace published;
    using T = TOptionsPolicy;
    // UseAddOnPassword carries the Never condition, which keeps it out of the file whatever its
    // value. For the others the default is the value that needs no entry: CloseIdle 300 is left
    // out and comes back as 300 from the initial value, while CloseIdle 0 has to be written. The
    // two texts have an empty default, so only a filled one is stored.
    static const TPublishedProperty<T> properties[] = {
        Field<&T::UseLastFileAtStart>(Name("UseLastFileAtStart"), 0),
        Field<&T::StoreMRU>(Name("StoreMRU"), 0),
        Field<&T::ShowPassword>(Name("ShowPassword"), 2),
        Field<&T::CloseSessionChange>(Name("CloseSessionChange"), 0),
        Field<&T::CloseSuspend>(Name("CloseSuspend"), 0),
        Field<&T::CloseAutoMinimize>(Name("CloseAutoMinimize"), 0),
        Field<&T::CloseOnMinimize>(Name("CloseOnMinimize"), 0),
        Field<&T::CloseIdle>(Name("CloseIdle"), 300),
        Field<&T::AutoSave>(Name("AutoSave"), 0),
        Field<&T::BackupOnSave>(Name("BackupOnSave"), 0),
        Field<&T::BackupOnOpen>(Name("BackupOnOpen"), 0),
        Field<&T::NumberOfBackups>(Name("NumberOfBackups"), 0),
        Field<&T::AutoDeleteISFile>(Name("AutoDeleteISFile"), 0),
        Field<&T::StoreServerFile>(Name("StoreServerFile"), 0),
        Field<&T::Expiration>(Name("Expiration"), -1),
        Field<&T::UpdateMode>(Name("UpdateMode"), 2),
        Field<&T::UpdateInterval>(Name("UpdateInterval"), 1),
        Field<&T::ClipDel>(Name("ClipDel"), 60),
        Field<&T::ClipCMA>(Name("ClipCMA"), 1),
        Field<&T::DefaultAuthMode>(Name("DefaultAuthMode"), -1),
        Field<&T::InternetProtocol>(Name("InternetProtocol"), -1),
        Stored(Field<&T::UseAddOnPassword>(Name("UseAddOnPassword"), 0), &Never<T>),
        Field<&T::VerifyCertificate>(Name("VerifyCertificate"), 1),
        Field<&T::LogonFormat>(Name("LogonFormat"), -1),
        Field<&T::DefDomain>(Name("DefDomain"), {}),
        Field<&T::DefUpnSuffix>(Name("DefUpnSuffix"), {}),
    };
    return properties;
}

} // namespace sv
