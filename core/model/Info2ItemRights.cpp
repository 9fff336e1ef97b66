/*
 * Answers what may be done with an item. Each right comes down to one bit and one database flag
 * handed to ResolveRight, which climbs from the item through its folders until some level decides.
 * The seal that can refuse beforehand is looked up in the database that holds the item.
 */
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"

namespace sv {

// The nearest level wins, and on one level a denial beats a grant: an item that grants Update
// stays changeable inside a folder that denies it. A seal status of 1 to 3 refuses before the
// grant bits are looked at.
bool TInfo2Item::ResolveRight(std::uint32_t bit, bool sealTest, bool (*databaseFlag)(const TPassFile&)) const
{
    if (sealTest) {
        const quint8 seal = GetSealStatus();
        if (seal >= 1 && seal <= 3)
            return false;
    }
    if (AccessDenyFlag & bit)
        return false;
    if (AccessAllowFlag & bit)
        return true;
    if (!m_collection)
        return bit != rights::Use;
    // For reading, folders are tested for seals whatever the caller passed, so CanRead(false)
    // skips the seal of the item alone.
    if (const TInfo2Item* folder = ParentItem())
        return folder->ResolveRight(bit, bit == rights::Read, databaseFlag);
    // Whatever lies in the recycle bin, at any depth, may go unless a denial on its way says otherwise.
    if (bit == rights::Delete && m_collection->FIsTrash)
        return true;
    if (const TPassFile* database = m_collection->PassFile())
        return databaseFlag(*database);
    return bit != rights::Use;
}

bool TInfo2Item::CanRead(bool sealTest) const
{
    return ResolveRight(rights::Read, sealTest, [](const TPassFile& db) { return db.CanRead; });
}

bool TInfo2Item::CanModify() const
{
    return ResolveRight(rights::Update, false, [](const TPassFile& db) { return db.CanModify; });
}

bool TInfo2Item::CanInsert() const
{
    return ResolveRight(rights::Create, false, [](const TPassFile& db) { return db.CanInsert; });
}

bool TInfo2Item::CanDelete() const
{
    return ResolveRight(rights::Delete, false, [](const TPassFile& db) { return db.CanDelete; });
}

bool TInfo2Item::CanUse() const
{
    // Falls back on the database's CanRead flag; with no database, only a grant bit on the item or
    // a folder allows it.
    return ResolveRight(rights::Use, false, [](const TPassFile& db) { return db.CanRead; });
}

bool TInfo2Item::CanShare() const
{
    return ResolveRight(rights::Share, false, [](const TPassFile& db) { return db.CanShare; });
}

bool TInfo2Item::CanSeal() const
{
    return ResolveRight(rights::Seal, false, [](const TPassFile& db) { return db.CanSeal; });
}

bool TInfo2Item::CanSecondPass() const
{
    return ResolveRight(rights::SecondPass, false, [](const TPassFile& db) { return db.CanSecondPass; });
}

bool TInfo2Item::CanAutoComplete() const
{
    return !Template.isEmpty() && HasAutoCompleteSequence(m_infoClass) && CanRead(true);
}

QString TInfo2Item::GetRightsString() const
{
    // Bits on the item hide the database's rights here, and folders are not asked. Allow bits 7
    // with deny bits 2 give 5; deny bits alone give 0.
    if (AccessAllowFlag != 0 || AccessDenyFlag != 0)
        return RightsToString(AccessAllowFlag & ~AccessDenyFlag);
    const TPassFile* database = PassFile();
    return RightsToString(database ? database->AccessRights : 0);
}

quint8 TInfo2Item::GetSealStatus() const
{
    const TPassFile* database = PassFile();
    const TPWDAccessRights* seal = database ? database->GetActiveSeal(*this) : nullptr;
    return seal ? seal->SealStatus : 0;
}

} // namespace sv
