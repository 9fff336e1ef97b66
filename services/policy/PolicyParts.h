#pragma once

#include "core/common/Published.h"

#include <QString>

#include <span>

namespace sv {

// Groups of the master-password rule, as bits of SelectedGroups.
inline constexpr quint32 kGroupLower = 1;
inline constexpr quint32 kGroupUpper = 2;
inline constexpr quint32 kGroupDigits = 4;
inline constexpr quint32 kGroupSpecial = 8;

struct TMasterPasswordPolicy
{
    qint32 History = 12; // 0: off
    qint32 MaxAge = 60;  // days; 0: off
    qint32 MinAge = 1;   // days; 0: off
    qint32 MinLength = 8;
    bool MeetCompexity = true;
    bool IncludeAll = false; // the dialog's choice; the check reads IncludeAtLeast
    bool IncludeAtLeast = true;
    quint32 SelectedGroups = kGroupLower | kGroupUpper | kGroupDigits | kGroupSpecial;
    qint32 MinGroups = 3;

    void Assign(const TMasterPasswordPolicy& source) { *this = source; }
    bool operator==(const TMasterPasswordPolicy&) const = default;
    static std::span<const TPublishedProperty<TMasterPasswordPolicy>> Properties();
};

// Which kinds of database location may be used.
struct TAllowedLocations
{
    bool local = false;
    bool USB = false;
    bool Internet = false;
    bool SVServer = true;
    bool Dropbox = false;
    bool GDrive = false;
    bool OneDrive = false;
    bool OneDrive4B = false;
    bool Box = false;
    bool HiDrive = false;

    void Assign(const TAllowedLocations& source) { *this = source; }
    static std::span<const TPublishedProperty<TAllowedLocations>> Properties();
};

struct TActionPolicy
{
    bool ExportEnabled = false;
    bool PrintEnabled = false;
    bool SynchronizeEnabled = false;
    bool ExternalEncryptEnabled = false;
    bool ExternalDecryptEnabled = false;
    bool ExternalEraseEnabled = false;
    bool CopyToClipboardEnabled = true;
    bool TANsEnabled = true;
    bool SecondPassEnabled = true;
    bool InstallUSBEnabled = false;
    bool ReadTOTPSecrets = false;

    void Assign(const TActionPolicy& source) { *this = source; }
    static std::span<const TPublishedProperty<TActionPolicy>> Properties();
};

// Enforced values of the program options of the same names: the 8-bit ones take 0, 1 or 2, the
// 32-bit ones -1 for an option the policy leaves alone.
struct TOptionsPolicy
{
    quint8 UseLastFileAtStart = 0;
    quint8 StoreMRU = 0;
    quint8 ShowPassword = 2;
    quint8 CloseSessionChange = 0;
    quint8 CloseSuspend = 0;
    quint8 CloseAutoMinimize = 0;
    quint8 CloseOnMinimize = 0;
    qint32 CloseIdle = 300;
    quint8 AutoSave = 0;
    quint8 BackupOnSave = 0;
    quint8 BackupOnOpen = 0;
    qint32 NumberOfBackups = 0;
    quint8 AutoDeleteISFile = 0;
    quint8 StoreServerFile = 0;
    qint32 Expiration = -1;
    qint32 UpdateMode = 2;
    qint32 UpdateInterval = 1;
    qint32 ClipDel = 60;
    quint8 ClipCMA = 1;
    qint32 DefaultAuthMode = -1;
    qint32 InternetProtocol = -1;
    quint8 UseAddOnPassword = 0; // not stored
    quint8 VerifyCertificate = 1;
    qint32 LogonFormat = -1;
    QString DefDomain;
    QString DefUpnSuffix;

    void Assign(const TOptionsPolicy& source) { *this = source; }
    static std::span<const TPublishedProperty<TOptionsPolicy>> Properties();
};

} // namespace sv
