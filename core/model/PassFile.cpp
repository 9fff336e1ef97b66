#include "model/PassFile.h"


namespace sv {

TPassFile::TPassFile()
    : FPasswords(std::make_unique<TInfo2Items>(nullptr, this)), FTrashCan(std::make_unique<TInfo2Items>(nullptr, this)),
      FInfoTemplates(std::make_unique<TInfo2Items>(nullptr, this)),
      FAccessPermissions(std::make_unique<TPWDAccessUsers>())
{
    FTrashCan->FIsTrash = true;
    FInfoTemplates->FIsTemplates = true;
}

TPassFile::~TPassFile() = default;

TInfo2Item* TPassFile::FindItem(const QString& fingerprint) const
{
    for (const TInfo2Items* list : {FPasswords.get(), FTrashCan.get(), FInfoTemplates.get()})
        if (TInfo2Item* item = list->FindByFinger(fingerprint, true))
            return item;
    return nullptr;
}

TPWDAccessRights* TPassFile::GetActiveSeal(const TInfo2Item& item) const
{
    if (!AccessPolicy)
        return nullptr;
    const TDateTime now = Now();
    for (TPWDAccessRights& permission : *FAccessPermissions) {
        if (permission.Issuer.compare(UserID, Qt::CaseInsensitive) == 0 || !permission.IsActive(now))
            continue;
        if (permission.SealStatus < 1 || permission.SealStatus > 3)
            continue;
        for (const TInfo2Item* covered = &item; covered; covered = covered->ParentItem())
            if (NamesItem(permission.ItemAllowRights, covered->FingerPrint))
                return &permission;
    }
    return nullptr;
}

} // namespace sv
