#pragma once

#include "core/common/DateTimes.h"
#include "core/common/Json.h"
#include "core/common/OwnedList.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace sv {

class TXmlNode;

// One set of bits serves database rights, permissions, per-item grants and denials and the policy checks.
namespace rights {
inline constexpr std::uint32_t Read = 0x1;
inline constexpr std::uint32_t Update = 0x2;
inline constexpr std::uint32_t Create = 0x4;
inline constexpr std::uint32_t Delete = 0x8;
inline constexpr std::uint32_t AutoComplete = 0x20;
inline constexpr std::uint32_t AddonFill = 0x40;
inline constexpr std::uint32_t AddonOffer = 0x80;
inline constexpr std::uint32_t Print = 0x100;
inline constexpr std::uint32_t Export = 0x200;
inline constexpr std::uint32_t Save = 0x400;
inline constexpr std::uint32_t Use = 0x2000;
inline constexpr std::uint32_t Sync = 0x10000;
inline constexpr std::uint32_t Share = 0x20000;
inline constexpr std::uint32_t Seal = 0x40000;
inline constexpr std::uint32_t SecondPass = 0x80000;
// Everything but print, export, 0x1000, share, seal and second password.
inline constexpr std::uint32_t DefaultPermission = 0xFFF1ECFF;
} // namespace rights

// The enterprise server's built-in super-administrator, the issuer of permissions made here.
inline constexpr QLatin1StringView kSuperAdministratorID("5D3F7A2C-9B14-4E6A-8C01-3A7F2E9B6D40");

// One user's permission on a database: rights granted and denied on the database and on single
// items, a validity period, its issuer and an optional seal.
class TPWDAccessRights
{
public:
    TPWDAccessRights();
    TPWDAccessRights(const TPWDAccessRights&) = delete;
    TPWDAccessRights& operator=(const TPWDAccessRights&) = delete;

    QString ID;
    QString UserID;
    std::uint32_t Attr = 0;
    std::uint32_t AttrDeny = 0;
    QStringList ItemAllowRights; // "fingerprint=bits" lines
    QStringList ItemDenyRights;
    QString Issuer;
    TDateTime ValidFrom = 0;
    TDateTime ExpiryDate = 0;
    std::uint8_t SealStatus = 0; // 0 none, 1 sealed, 2 waiting for approval, 3 approved
    QStringList Approvers;

    void Assign(const TPWDAccessRights& source);
    bool IsActive(TDateTime moment) const;
    void SaveToXML(TXmlNode& node) const;
    void LoadFromXML(const TXmlNode& node);
    void SaveToJSON(TJson& object, bool details) const;
};

class TPWDAccessUsers : public TOwnedList<TPWDAccessRights>
{
public:
    // A new permission with the default rights.
    TPWDAccessRights* Add();
    void Assign(const TPWDAccessUsers& source);
    TPWDAccessRights* FindByFingerPrint(const QString& id) const;
    TPWDAccessRights* FindByID(const QString& userId) const;
};

// Fifteen letters in use-first order, all "-" without the use bit.
QString RightsToString(std::uint32_t bits);
TJson RightsToJSONNames(std::uint32_t bits);
TJson ItemRightsToJSON(const QStringList& itemRights);

// The bits of an item's line in a "fingerprint=bits" list; 0 without a line.
std::uint32_t ItemRightsOf(const QStringList& itemRights, const QString& fingerprint);
bool NamesItem(const QStringList& itemRights, const QString& fingerprint);

} // namespace sv
