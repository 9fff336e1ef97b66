#pragma once

#include <QLatin1StringView>

#include <array>
#include <functional>

namespace sv {

class TInfo2Item;

// Asked for every folder and entry before it is written; clearing allow leaves it out with everything in
// it. The sender only tells which object is being written (a database, or the outermost collection).
using TOnExportItemEvent = std::function<void(const void* sender, const TInfo2Item& item, bool& allow)>;

// Removes a document entry's document from wherever the database keeps it; it may raise.
using TDocumentRemover = std::function<void(const TInfo2Item& document)>;

// Entry types, stored as 0 to 13.
enum TInfoClass {
    icPassword,
    icCreditCard,
    icLicense,
    icIdentity,
    icInformation,
    icECCard,
    icEncryptedFile,
    icDocument,
    icRDP,
    icPuTTy,
    icTeamViewer,
    icCertificate,
    icCustom,
    icPasskey,
};

inline constexpr std::array<QLatin1StringView, 14> kInfoClassNames{
    QLatin1StringView("icPassword"),      QLatin1StringView("icCreditCard"),  QLatin1StringView("icLicense"),
    QLatin1StringView("icIdentity"),      QLatin1StringView("icInformation"), QLatin1StringView("icECCard"),
    QLatin1StringView("icEncryptedFile"), QLatin1StringView("icDocument"),    QLatin1StringView("icRDP"),
    QLatin1StringView("icPuTTy"),         QLatin1StringView("icTeamViewer"),  QLatin1StringView("icCertificate"),
    QLatin1StringView("icCustom"),        QLatin1StringView("icPasskey"),
};

// The entry types that are typed into other windows by an auto-complete sequence.
constexpr bool HasAutoCompleteSequence(TInfoClass infoClass)
{
    return infoClass == icPassword || infoClass == icCreditCard || infoClass == icLicense || infoClass == icECCard ||
           infoClass == icCustom;
}

// How an entry is typed into other windows.
enum TAutoCompleteMethod {
    acDefault,
    acCP1, // clipboard and Shift+Ins
    acCP2, // clipboard and Ctrl+V
    acKbd, // simulated keyboard input
    acObf,
    acWM1, // window messages
};

inline constexpr std::array<QLatin1StringView, 6> kAutoCompleteMethodNames{
    QLatin1StringView("acDefault"), QLatin1StringView("acCP1"), QLatin1StringView("acCP2"),
    QLatin1StringView("acKbd"),     QLatin1StringView("acObf"), QLatin1StringView("acWM1"),
};

// How a database is protected; stored as 0 to 6.
enum TAuthenticationType {
    atPasswordOnly,
    atPasswordAndExtKey,
    atExtKeyOnly,
    atIntegrated,
    atAzure,
    atOidc,
    atWebAuthn,
};

// What a folder-tree node or the entry list shows: ordinary folders, or one of the special lists.
enum TViewMode : unsigned char {
    vmNormal,
    vmTrash,
    vmFavorites,
    vmSearch,
    vmTypes,
    vmCategories,
    vmTemplates,
};

inline constexpr std::array<QLatin1StringView, 2> kBooleanNames{QLatin1StringView("False"), QLatin1StringView("True")};

} // namespace sv
