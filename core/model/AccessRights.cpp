/*
 * Holds one user's permission on a database and converts it between memory, XML and JSON, along
 * with the list of such permissions. Rights travel as 32-bit masks: two tables turn a mask into
 * letters or names, while per-item rights stay as "fingerprint=bits" text lines that the free
 * functions at the end parse on each request. XML is both read and written, JSON only written.
 * Dates of 1 or less count as unset in the validity check and in both output forms.
 */
#include "core/model/AccessRights.h"

#include "core/common/Conversions.h"
#include "core/common/Fingerprint.h"
#include "core/common/FormatSettings.h"
#include "core/common/Integers.h"
#include "core/xml/XmlNode.h"

#include <array>
#include <cmath>

namespace sv {
namespace {

// One right in its two printed forms. RightsToString uses a row's index as the letter's position
// in the text, so moving a row changes that output.
struct TRightName
{
    std::uint32_t Bit;
    char Letter;
    const char* Name;
};

// In the order of the letters.
constexpr std::array<TRightName, 15> kLetters{{
    {rights::Use, 'X', "use"},
    {rights::Read, 'R', "read"},
    {rights::Update, 'U', "update"},
    {rights::Create, 'C', "create"},
    {rights::Delete, 'D', "delete"},
    {rights::AutoComplete, 'A', "auto_complete"},
    {rights::AddonFill, 'F', "addon_fill"},
    {rights::AddonOffer, 'O', "addon_offer"},
    {rights::Print, 'P', "print"},
    {rights::Export, 'E', "export"},
    {rights::Save, 'S', "save"},
    {rights::Sync, 'Y', "sync"},
    {rights::Share, 'H', "share"},
    {rights::Seal, 'L', "seal"},
    {rights::SecondPass, 'N', "second_pass"},
}};

// The JSON form lists the names in an order of its own.
constexpr std::array<std::uint32_t, 15> kJsonOrder{
    rights::Use,        rights::Read,   rights::Update, rights::Create,       rights::Delete,
    rights::Print,      rights::Export, rights::Save,   rights::AutoComplete, rights::AddonFill,
    rights::AddonOffer, rights::Sync,   rights::Share,  rights::Seal,         rights::SecondPass,
};

// Each bit in kJsonOrder has a row in kLetters, so RightsToJSONNames does not meet the empty
// fallback. A bit added to kJsonOrder needs a row there too.
const char* NameOf(std::uint32_t bit)
{
    for (const TRightName& right : kLetters)
        if (right.Bit == bit)
            return right.Name;
    return "";
}

// The name part of a "name=value" line.
QStringView LineName(const QString& line)
{
    // Without an equals sign the whole line is the name. The result is a view into the line and
    // must not outlive it.
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QStringView(line) : QStringView(line).first(equals);
}

// Comma text: items separated by commas, quoted when they hold a blank, comma or quote.
QString DelimitedText(const QStringList& items)
{
    QStringList parts;
    for (const QString& item : items) {
        // Quotes inside a quoted item are doubled: a"b becomes "a""b", while A1=3 goes out
        // unquoted.
        if (item.contains(u' ') || item.contains(u',') || item.contains(u'"'))
            parts << u'"' + QString(item).replace(u'"', QLatin1StringView("\"\"")) + u'"';
        else
            parts << item;
    }
    return parts.join(u',');
}

QStringList FromDelimitedText(const QString& text)
{
    QStringList items;
    for (const auto& item : CommaTextToJSONArray(text))
        items << FromJsonText(item);
    return items;
}

// Day numbers of 1 or less mean "not set" and become null; anything later becomes an ISO 8601 text
// in UTC.
TJson DateOrNull(TDateTime value)
{
    return value > 1 ? TJson(ToJsonText(DateTimeToISO8601UTC(value))) : TJson(nullptr);
}

void SetChildValue(TXmlNode& node, const char* name, const QStringList& list)
{
    // An empty list adds no child element at all.
    if (!list.isEmpty())
        node.AddChild(QString::fromLatin1(name))->Value = DelimitedText(list);
}

} // namespace

// A new permission gets its own ID at once; Assign and LoadFromXML replace it with the ID of their
// source.
TPWDAccessRights::TPWDAccessRights() : ID(NewFingerprint()), Issuer(kSuperAdministratorID) {}

// Copies the ID as well, so the target stands for the same permission. The copy operations are
// deleted, so a field added to the class has to be added here to reach copied lists.
void TPWDAccessRights::Assign(const TPWDAccessRights& source)
{
    ID = source.ID;
    UserID = source.UserID;
    Attr = source.Attr;
    AttrDeny = source.AttrDeny;
    ItemAllowRights = source.ItemAllowRights;
    ItemDenyRights = source.ItemDenyRights;
    ExpiryDate = source.ExpiryDate;
    ValidFrom = source.ValidFrom;
    Issuer = source.Issuer;
    SealStatus = source.SealStatus;
    Approvers = source.Approvers;
}

// Both ends of the period are inclusive, and a date of 1 or less leaves its side open. With
// ExpiryDate 45000 and ValidFrom 0, moment 45000 is active and 45000.5 is not.
bool TPWDAccessRights::IsActive(TDateTime moment) const
{
    return !((ExpiryDate > 1 && moment > ExpiryDate) || (ValidFrom > 1 && moment < ValidFrom));
}

void TPWDAccessRights::SaveToXML(TXmlNode& node) const
{
    node.SetAttribute(QStringLiteral("Id"), ID);
    if (!UserID.isEmpty())
        node.SetAttribute(QStringLiteral("UserId"), UserID);
    // Masks are written as signed 32-bit decimals, so one with the top bit set comes out negative:
    // the default 0xFFF1ECFF is stored as -922369. LoadFromXML casts the number back to the same
    // bits.
    if (Attr != 0)
        node.SetAttribute(QStringLiteral("Attr"), QString::number(static_cast<std::int32_t>(Attr)));
    if (AttrDeny != 0)
        node.SetAttribute(QStringLiteral("AttrDeny"), QString::number(static_cast<std::int32_t>(AttrDeny)));
    if (!Issuer.isEmpty())
        node.SetAttribute(QStringLiteral("Issuer"), Issuer);
    // Only the whole day is stored: 45000.75 is written as 45000, so a time of day does not
    // survive saving.
    if (ValidFrom > 1)
        node.SetAttribute(QStringLiteral("ValidFrom"), QString::number(static_cast<qint64>(std::trunc(ValidFrom))));
    if (ExpiryDate > 1)
        node.SetAttribute(QStringLiteral("ExpiryDate"), QString::number(static_cast<qint64>(std::trunc(ExpiryDate))));
    if (SealStatus != 0)
        node.SetAttribute(QStringLiteral("SealStatus"), QString::number(SealStatus));
    SetChildValue(node, "ItemsAllow", ItemAllowRights);
    SetChildValue(node, "ItemsDeny", ItemDenyRights);
    SetChildValue(node, "Approvers", Approvers);
}

void TPWDAccessRights::LoadFromXML(const TXmlNode& node)
{
    ID = node.GetAttribute(u"Id");
    UserID = node.GetAttribute(u"UserId");
    Attr = static_cast<std::uint32_t>(StrToIntDef(node.GetAttribute(u"Attr"), 0));
    AttrDeny = static_cast<std::uint32_t>(StrToIntDef(node.GetAttribute(u"AttrDeny"), 0));
    // A missing issuer means the super-administrator, whereas an attribute that is present but
    // empty stays empty.
    Issuer = node.HasAttribute(u"Issuer") ? node.GetAttribute(u"Issuer") : QString(kSuperAdministratorID);
    // Dates are parsed as floating-point numbers, so a fraction found in the document is kept in
    // memory until the next SaveToXML cuts it off.
    ValidFrom = StrToFloatDef(node.GetAttribute(u"ValidFrom"), 0, DotFormatSettings);
    ExpiryDate = StrToFloatDef(node.GetAttribute(u"ExpiryDate"), 0, DotFormatSettings);
    SealStatus = static_cast<std::uint8_t>(StrToIntDef(node.GetAttribute(u"SealStatus"), 0));
    ItemAllowRights = FromDelimitedText(node.GetChildValue(u"ItemsAllow"));
    ItemDenyRights = FromDelimitedText(node.GetChildValue(u"ItemsDeny"));
    Approvers = FromDelimitedText(node.GetChildValue(u"Approvers"));
}

void TPWDAccessRights::SaveToJSON(TJson& object, bool details) const
{
    object["id"] = ToJsonText(ID);
    object["principal_id"] = ToJsonText(UserID);
    object["issuer_id"] = ToJsonText(Issuer);
    object["valid_from"] = DateOrNull(ValidFrom);
    object["valid_until"] = DateOrNull(ExpiryDate);
    // The short form ends after the IDs and the dates; rights, seal and approvers belong to the
    // detailed form.
    if (!details)
        return;
    object["allow"] = RightsToJSONNames(Attr);
    object["deny"] = RightsToJSONNames(AttrDeny);
    object["entry_allow"] = ItemRightsToJSON(ItemAllowRights);
    object["entry_deny"] = ItemRightsToJSON(ItemDenyRights);
    object["seal_status"] = SealStatus;
    object["approver_ids"] = CommaTextToJSONArray(Approvers.join(u','));
}

TPWDAccessRights* TPWDAccessUsers::Add()
{
    // The list owns the new permission and the caller gets a plain pointer to it. The constructor
    // leaves Attr at 0, so the default rights are set here.
    TPWDAccessRights* permission = Append(std::make_unique<TPWDAccessRights>());
    permission->Attr = rights::DefaultPermission;
    return permission;
}

void TPWDAccessUsers::Assign(const TPWDAccessUsers& source)
{
    // Clear would empty the source too if a list were assigned to itself.
    if (&source == this)
        return;
    Clear();
    // Assign overwrites every field, the fresh ID included, so the copies are found under the same
    // IDs as their originals.
    for (const TPWDAccessRights& permission : source)
        Append(std::make_unique<TPWDAccessRights>())->Assign(permission);
}

// Compares the permission's own ID, ignoring case; the first match wins, and null means none.
TPWDAccessRights* TPWDAccessUsers::FindByFingerPrint(const QString& id) const
{
    for (TPWDAccessRights& permission : *this)
        if (permission.ID.compare(id, Qt::CaseInsensitive) == 0)
            return &permission;
    return nullptr;
}

// Compares UserID rather than ID. If a user has several permissions, the first in list order is
// returned.
TPWDAccessRights* TPWDAccessUsers::FindByID(const QString& userId) const
{
    for (TPWDAccessRights& permission : *this)
        if (permission.UserID.compare(userId, Qt::CaseInsensitive) == 0)
            return &permission;
    return nullptr;
}

QString RightsToString(std::uint32_t bits)
{
    // Each right keeps its fixed column and a missing one shows as a dash. 0x2003 (use, read,
    // update) gives XRU followed by twelve dashes; 0x3 lacks the use bit and gives fifteen dashes.
    QString text(static_cast<qsizetype>(kLetters.size()), u'-');
    if ((bits & rights::Use) == 0)
        return text;
    for (std::size_t i = 0; i < kLetters.size(); ++i)
        if (bits & kLetters[i].Bit)
            text[static_cast<qsizetype>(i)] = QLatin1Char(kLetters[i].Letter);
    return text;
}

// Unlike RightsToString, this does not depend on the use bit: 0x3 yields "read" and "update". Bits
// without a name, such as 0x1000, are passed over.
TJson RightsToJSONNames(std::uint32_t bits)
{
    TJson names = TJson::array();
    for (const std::uint32_t bit : kJsonOrder)
        if (bits & bit)
            names.push_back(NameOf(bit));
    return names;
}

TJson ItemRightsToJSON(const QStringList& itemRights)
{
    TJson items = TJson::array();
    for (const QString& line : itemRights) {
        const qsizetype equals = line.indexOf(u'=');
        // A line without an equals sign has no number; it still yields an item, with an empty
        // rights array.
        const QString number = equals < 0 ? QString() : line.mid(equals + 1);
        TJson item = TJson::object();
        item["id"] = ToJsonText(LineName(line).toString());
        item["rights"] = RightsToJSONNames(static_cast<std::uint32_t>(StrToIntDef(number, 0)));
        items.push_back(std::move(item));
    }
    return items;
}

// The first line with the fingerprint decides, ignoring case. A line holding 0 and no line at all
// both return 0; NamesItem tells the two apart.
std::uint32_t ItemRightsOf(const QStringList& itemRights, const QString& fingerprint)
{
    for (const QString& line : itemRights)
        if (LineName(line).compare(fingerprint, Qt::CaseInsensitive) == 0)
            return static_cast<std::uint32_t>(StrToIntDef(line.mid(line.indexOf(u'=') + 1), 0));
    return 0;
}

// Looks at the name part alone, so an item listed with no rights still counts as named.
bool NamesItem(const QStringList& itemRights, const QString& fingerprint)
{
    for (const QString& line : itemRights)
        if (LineName(line).compare(fingerprint, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace sv
