#include "model/PassFile.h"

namespace sv {

TPassFile::TPassFile()
    : LastModified(Now()), FPasswords(std::make_unique<TInfo2Items>(nullptr, this)),
      FGlobalFields(std::make_unique<TPswFields>()), FTrashCan(std::make_unique<TInfo2Items>(nullptr, this)),
      FMPHistoryItems(std::make_unique<TMPHistoryItems>()), FGenTemplates(std::make_unique<TGenTemplates>()),
      FIconItems(std::make_unique<TIconItems>()), FAccessPermissions(std::make_unique<TPWDAccessUsers>()),
      FInfoTemplates(std::make_unique<TInfo2Items>(nullptr, this))
{
    FTrashCan->FIsTrash = true;
    FInfoTemplates->FIsTemplates = true;
}

TPassFile::~TPassFile() = default;

TKDFParameters TPassFile::KDFParameters() const
{
    return {KDFType, KDFIterations, KDFTimeCost, KDFMemoryCost, KDFParallelism};
}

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
