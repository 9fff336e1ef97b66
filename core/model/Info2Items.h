#pragma once

#include "core/common/DateTimes.h"
#include "core/common/OwnedList.h"
#include "core/model/Info2Item.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace sv {

class TPassFile;

// The ordered items of one level: a database's top level, a folder's sub-items, the recycle bin,
// the entry templates or an entry's history. New items get their identity here.
class TInfo2Items : public TOwnedList<TInfo2Item>
{
public:
    // Owner: the folder whose sub-items these are; none at the top level and for history lists.
    explicit TInfo2Items(TInfo2Item* owner = nullptr, TPassFile* passFile = nullptr);

    TInfo2Item* Owner() const noexcept { return FOwner; }
    TPassFile* PassFile() const noexcept { return FPassFile; }
    // The top-level collection this one belongs to, through the owning folders.
    const TInfo2Items& TopCollection() const;

    bool FIsTrash = false;
    bool FIsTemplates = false;

    // The owning folder's title; "TInfo2Items" without owner, where setting it does nothing.
    QString ID() const;
    void SetID(const QString& id);

    // A new item at the end with a new fingerprint and the second-password hash of its folder
    // or, at the top level, of the database.
    TInfo2Item* Add();
    // Add without the fingerprint, for a reader that gives the item the stored one.
    TInfo2Item* AddUnidentified();
    // The same, created at the given moment rather than now.
    TInfo2Item* AddUnidentified(TDateTime created);
    // Add, then the entry type with its fixed fields, the change and access times, and the
    // folder's hash, category, importance, tags and expiry date.
    TInfo2Item* AddNewItem(TInfoClass infoClass);
    // A new item at position 0 with the constructor's defaults only.
    TInfo2Item* Insert();
    // Moves each item for which targetOf names another collection into it, appended in this collection's
    // order, as MoveTo does, in one pass: moving a whole recycle bin out costs no search per item.
    // targetOf is asked in order, before anything moves.
    void MoveItemsTo(const std::function<TInfo2Items*(TInfo2Item&)>& targetOf);
    // Moves the items into this collection, appended in the order given, each as MoveTo would: an item
    // already here stays where it is, one that is named twice moves once, and the recycle bin records
    // where each came from. The items are taken out of their collections in one pass per collection, so
    // moving many costs no search per item. A move into an item itself or below it, or of an item in no
    // collection, is refused with EInvalidOperation before anything moves. The number of items moved.
    qsizetype MoveItemsHere(const std::vector<TInfo2Item*>& items);
    // Replaces the items by copies of source's.
    void Assign(const TInfo2Items& source);

    TInfo2Item* Find(const QString& title) const;
    TInfo2Item* FindByDate(TDateTime when) const;
    TInfo2Item* FindByFinger(const QString& fingerprint, bool recursive) const;

    int GroupsCount() const noexcept { return FGroupsCount; }
    int ItemsCount() const noexcept { return FItemsCount; }
    int DocumentsCount() const noexcept { return FDocumentsCount; }
    void UpdateItemsCount();

    // False for the item's own collection and for a collection inside the item.
    static bool CanMoveTo(const TInfo2Item& item, const TInfo2Items& target);
    // False when the item is the collection's folder or one of its ancestors.
    static bool IsOutsideItem(const TInfo2Item& item, const TInfo2Items& collection);

private:
    friend class TInfo2Item;
    friend class TPassFile;
    using TOwnedList<TInfo2Item>::Append;
    using TOwnedList<TInfo2Item>::InsertAt;
    using TOwnedList<TInfo2Item>::Extract;
    TInfo2Item* Adopt(std::unique_ptr<TInfo2Item> item);
    TInfo2Item* AdoptAt(qsizetype index, std::unique_ptr<TInfo2Item> item);
    void SetPassFileDeep(TPassFile* passFile);

    int FGroupsCount = 0;
    int FItemsCount = 0;
    int FDocumentsCount = 0;
    TInfo2Item* FOwner;
    TPassFile* FPassFile;
};

} // namespace sv
