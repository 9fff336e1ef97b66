/*
 * Forces the fields of certain entry types into a fixed order, with names, types and hidden marks
 * taken from constant tables. LayoutOf picks the table for a type, and ApplyFieldLayout first
 * brings the list to the table's length and then overwrites field by field. Matching goes purely
 * by position: row 0 describes field 0, and existing names are not consulted.
 */
#include "core/model/FieldLayouts.h"

#include <optional>
#include <span>

namespace sv {
namespace {

// One row of a layout. An empty Type leaves the field's own type alone, and a false Hidden leaves
// its visibility alone rather than showing it.
struct TFixedField
{
    const char* Name;
    std::optional<TFieldType> Type = std::nullopt;
    bool Hidden = false;
};

// Rows are filled by position, so a row that sets only the hidden mark needs this in the type's
// place.
constexpr auto kKept = std::nullopt;

// Inserting or reordering rows in any of these tables would put names and types on fields that
// hold other values.
const TFixedField kCreditCard[] = {
    {"IDS_CardType", ftNumber},
    {"IDS_CardHolder"},
    {"IDS_CardNumber", ftCardNumber},
    {"IDS_CardExpires", ftDate},
    {"IDS_CardCode", ftProtected},
    {"IDS_CardPhone"},
    {"IDS_CardURL", ftURL},
    {"IDS_CardAdditionalCode", ftProtected},
    {"IDS_CardAdditionalInfo", ftText},
    {"IDS_CardPIN", ftProtected},
};

const TFixedField kLicense[] = {
    {"IDS_LicenseProduct"},
    {"IDS_LicenseVersion"},
    {"IDS_LicenseName"},
    {"IDS_LicenseKey"},
    {"IDS_LicenseAdditionalKey"},
    {"IDS_LicenseURL", ftURL},
    {"IDS_LicenseProtected", ftBoolean},
    {"IDS_LicenseUserName"},
    {"IDS_LicensePassword", ftProtected},
    {"IDS_LicensePurchaseDate", ftDate},
    {"IDS_LicenseOrderNumber"},
    {"IDS_LicenseEmail", ftEmail},
    {"IDS_LicenseExpires", ftDate},
};

const TFixedField kIdentity[] = {
    {"IDS_IdentityName"},           {"IDS_IdentityEmail"},
    {"IDS_IdentityFirstName"},      {"IDS_IdentityLastName"},
    {"IDS_IdentityCompany"},        {"IDS_IdentityAddress1"},
    {"IDS_IdentityAddress2"},       {"IDS_IdentityCity"},
    {"IDS_IdentityState"},          {"IDS_IdentityZIP"},
    {"IDS_IdentityCountry"},        {"IDS_IdentityPhone"},
    {"IDS_IdentityWebsite", ftURL}, {"IDS_IdentityBirthDate", ftDate},
    {"IDS_IdentityMobile"},         {"IDS_IdentityFax"},
    {"IDS_IdentityHouseNumber"},
};

const TFixedField kInformation[] = {{"IDS_InformationText", ftMemo}};

// Shows the combinations of a row: the phone keeps its type but is hidden, the PIN gets both a
// type and the mark, and the holder gets just a name.
const TFixedField kECCard[] = {
    {"IDS_ECHolder"},
    {"IDS_ECAccountNumber"},
    {"IDS_ECBLZ"},
    {"IDS_ECBankName"},
    {"IDS_ECBIC"},
    {"IDS_ECIBAN"},
    {"IDS_ECCardNumber", ftCardNumber},
    {"IDS_ECPhone", kKept, true},
    {"IDS_ECLegitimacyID"},
    {"IDS_ECPIN", ftProtected, true},
};

const TFixedField kDocument[] = {
    {"IDS_DocumentSize", ftNumber, true},
    {"IDS_DocumentFolder", ftText, true},
    {"IDS_DocumentFile", ftText, true},
};

const TFixedField kPuTTy[] = {
    {"IDS_PuTTyProtocol", ftText, true},
    {"IDS_PuTTyKeyFile"},
    {"IDS_PuTTyKeyPassword", ftPassword},
    {"IDS_PuTTyPort", ftNumber},
};

const TFixedField kTeamViewer[] = {{"IDS_TeamViewerMode", kKept, true}};

const TFixedField kPasskey[] = {
    {"IDS_PasskeyCoseAlg", ftNumber, true},
    {"IDS_PasskeySignCounter", ftNumber, true},
    {"IDS_PasskeyCredentialId"},
    {"IDS_PasskeyRelyingPartyId"},
    {"IDS_PasskeyRelyingPartyName"},
    {"IDS_PasskeyUserId"},
    {"IDS_PasskeyPrivateKey", kKept, true},
};

// The spans point at the constant tables, so they stay valid for the whole run. An empty span
// means that the type has no fixed layout.
std::span<const TFixedField> LayoutOf(TInfoClass infoClass)
{
    switch (infoClass) {
    case icCreditCard:
        return kCreditCard;
    case icLicense:
        return kLicense;
    case icIdentity:
        return kIdentity;
    case icInformation:
        return kInformation;
    case icECCard:
        return kECCard;
    case icDocument:
        return kDocument;
    case icPuTTy:
        return kPuTTy;
    case icTeamViewer:
        return kTeamViewer;
    case icPasskey:
        return kPasskey;
    default:
        return {};
    }
}

} // namespace

void ApplyFieldLayout(TPswFields& fields, TInfoClass infoClass)
{
    const std::span<const TFixedField> layout = LayoutOf(infoClass);
    // This return must come before the resizing: a count of 0 would delete every field.
    if (layout.empty())
        return;
    const qsizetype count = static_cast<qsizetype>(layout.size());
    // Surplus fields go from the end, together with what they hold, so the remaining ones keep
    // their positions. For icPuTTy with four rows, a list of six loses fields 5 and 4, and a list
    // of one gains three.
    while (fields.Count() > count)
        fields.Delete(fields.Count() - 1);
    while (fields.Count() < count)
        fields.Add();
    for (qsizetype i = 0; i < count; ++i) {
        const TFixedField& fixed = layout[static_cast<std::size_t>(i)];
        TPswField& field = *fields[i];
        field.Name = QString::fromLatin1(fixed.Name);
        // In the credit card table, field 0 becomes ftNumber while field 1 keeps the type it had.
        if (fixed.Type)
            field.Type_ = *fixed.Type;
        // Visibility is only ever taken away here; a field that was already hidden stays so even
        // if its row has no mark.
        if (fixed.Hidden)
            field.Visible = false;
    }
}

} // namespace sv
