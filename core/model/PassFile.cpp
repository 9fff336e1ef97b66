#include "model/PassFile.h"

namespace sv {

TPassFile::TPassFile()
    : FPasswords(std::make_unique<TInfo2Items>(nullptr, this)), FTrashCan(std::make_unique<TInfo2Items>(nullptr, this)),
      FInfoTemplates(std::make_unique<TInfo2Items>(nullptr, this))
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

} // namespace sv
