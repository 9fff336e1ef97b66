#pragma once

#include "model/AccessRights.h"
#include "model/Info2Items.h"

#include <QString>

#include <memory>

namespace sv {

// One open database: its entry tree, recycle bin and templates, and the settings its items ask for.
class TPassFile
{
public:
    TPassFile();
    TPassFile(const TPassFile&) = delete;
    TPassFile& operator=(const TPassFile&) = delete;
    ~TPassFile();

    TInfo2Items& Passwords() const noexcept { return *FPasswords; }
    TInfo2Items& TrashCan() const noexcept { return *FTrashCan; }
    TInfo2Items& InfoTemplates() const noexcept { return *FInfoTemplates; }

    // The current user's rights, from the active permissions when AccessPolicy is on.
    bool CanRead = true;
    bool CanModify = true;
    bool CanInsert = true;
    bool CanDelete = true;
    bool CanShare = false;
    bool CanSeal = false;
    bool CanSecondPass = true;
    std::uint32_t AccessRights = 0xFFFFFFFF;
    bool AccessPolicy = false;
    QString UserID; // the current user's server identifier
    TPWDAccessUsers& AccessPermissions() const noexcept { return *FAccessPermissions; }
    qint32 MaxHistory = 7;
    bool KeepHistory = true;
    QString OwnerID;
    QString Hash; // of the database-wide second password

    // Searches the entries, then the recycle bin, then the templates, through all folders.
    TInfo2Item* FindItem(const QString& fingerprint) const;
    // The active seal of another user that covers the item or one of its folders; none without a policy.
    TPWDAccessRights* GetActiveSeal(const TInfo2Item& item) const;

private:
    std::unique_ptr<TInfo2Items> FPasswords;
    std::unique_ptr<TInfo2Items> FTrashCan;
    std::unique_ptr<TInfo2Items> FInfoTemplates;
    std::unique_ptr<TPWDAccessUsers> FAccessPermissions;
};

} // namespace sv
