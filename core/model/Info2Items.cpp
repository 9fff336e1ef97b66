/*
 * Keeps the items of one folder, or the top level of a database, and moves them between such
 * collections. A collection owns its items, and each item points back to its collection and,
 * through that collection's owner, to the folder above. Adopt and AdoptAt set that pointer and the
 * database before storing the item, so additions and moves pass through them to keep the tree
 * consistent. Moves also maintain SourceID, which holds the fingerprint of the former folder while
 * an item is in the recycle bin. Searches and counts walk the same tree downwards.
 */
#include "core/model/Info2Items.h"

#include "core/common/Fingerprint.h"
#include "core/common/LocaleText.h"
#include "core/model/PassFile.h"

#include <QDateTime>

#include <cmath>
#include <unordered_set>

namespace sv {

namespace {

const char* const kCannotMoveIntoItself = "An item cannot be moved into itself or into one of its sub-folders.";

} // namespace

TInfo2Items::TInfo2Items(TInfo2Item* owner, TPassFile* passFile) : FOwner(owner), FPassFile(passFile) {}

// Climbs until the owner is missing or lies in no collection itself, so the collection of a
// detached folder counts as its own top.
const TInfo2Items& TInfo2Items::TopCollection() const
{
    const TInfo2Items* top = this;
    while (top->FOwner && top->FOwner->Collection())
        top = top->FOwner->Collection();
    return *top;
}

QString TInfo2Items::ID() const
{
    return FOwner ? FOwner->ID : QStringLiteral("TInfo2Items");
}

void TInfo2Items::SetID(const QString& id)
{
    if (FOwner)
        FOwner->ID = id;
}

// Takes ownership; the pointer returned is only a view of the item. The database is passed down as
// well, since a folder may arrive with its contents from elsewhere.
TInfo2Item* TInfo2Items::Adopt(std::unique_ptr<TInfo2Item> item)
{
    item->m_collection = this;
    item->SetPassFileDeep(FPassFile);
    return Append(std::move(item));
}

TInfo2Item* TInfo2Items::AdoptAt(qsizetype index, std::unique_ptr<TInfo2Item> item)
{
    item->m_collection = this;
    item->SetPassFileDeep(FPassFile);
    return InsertAt(index, std::move(item));
}

TInfo2Item* TInfo2Items::Add()
{
    TInfo2Item* item = AddUnidentified();
    item->FingerPrint = NewFingerprint();
    return item;
}

TInfo2Item* TInfo2Items::AddUnidentified()
{
    return AddUnidentified(Now());
}

// The new item starts with the second-password hash of its folder, or of the database at the top
// level, so it is guarded by the same password as its surroundings.
TInfo2Item* TInfo2Items::AddUnidentified(TDateTime created)
{
    TInfo2Item* item = Adopt(std::make_unique<TInfo2Item>(this, created));
    if (FOwner)
        item->Hash = FOwner->Hash;
    else if (FPassFile)
        item->Hash = FPassFile->Hash;
    return item;
}

// Inside a folder the entry also takes over category, importance, tags and expiry; at the top
// level these keep their defaults. SetCDate, unlike AssignCDate, marks the folders above as
// changed too.
TInfo2Item* TInfo2Items::AddNewItem(TInfoClass infoClass)
{
    TInfo2Item* item = Add();
    item->SetInfoClass(infoClass);
    const TDateTime now = Now();
    item->SetCDate(now);
    item->LastAccessed = now;
    if (FOwner) {
        item->Hash = FOwner->Hash;
        item->Category = FOwner->Category;
        item->Importance = FOwner->Importance;
        item->Tags = FOwner->Tags;
        item->EDate = FOwner->EDate;
    }
    return item;
}

TInfo2Item* TInfo2Items::Insert()
{
    auto item = std::make_unique<TInfo2Item>(this);
    item->m_collection = this;
    return InsertAt(0, std::move(item));
}

void TInfo2Items::Assign(const TInfo2Items& source)
{
    // Clear would otherwise destroy the very items about to be copied.
    if (&source == this)
        return;
    Clear();
    for (const TInfo2Item& item : source)
        Adopt(std::make_unique<TInfo2Item>(this))->Assign(item);
}

// Items for which targetOf gives null or this collection stay. It is asked about every item before
// the first one leaves, so it sees the collection whole. It must not choose a collection inside
// the item itself, as that is not checked here.
void TInfo2Items::MoveItemsTo(const std::function<TInfo2Items*(TInfo2Item&)>& targetOf)
{
    std::vector<TInfo2Items*> targets;
    targets.reserve(static_cast<std::size_t>(Count()));
    for (TInfo2Item& item : *this)
        targets.push_back(targetOf(item));
    // Taken from the end, so that no item left behind is shifted more than once per item taken.
    std::vector<std::pair<std::unique_ptr<TInfo2Item>, TInfo2Items*>> moving;
    for (qsizetype index = Count() - 1; index >= 0; --index) {
        TInfo2Items* target = targets[static_cast<std::size_t>(index)];
        if (target != nullptr && target != this)
            moving.emplace_back(Extract(index), target);
    }
    // The items were gathered last to first, so walking backwards restores their order: from A, B,
    // C with A and C leaving, C is taken first, yet A is adopted before C.
    for (auto it = moving.rbegin(); it != moving.rend(); ++it) {
        TInfo2Item& item = *it->first;
        if (it->second->FIsTrash) {
            // Has to be read before Adopt, which points the item at its new collection.
            const TInfo2Item* folder = item.ParentItem();
            item.SourceID = folder ? folder->FingerPrint : QString();
        } else {
            item.SourceID.clear();
        }
        it->second->Adopt(std::move(it->first));
    }
}

// Null entries, repeats and items already here are skipped and not counted in the result. A folder
// and an item inside it may both be named; they end up side by side here.
qsizetype TInfo2Items::MoveItemsHere(const std::vector<TInfo2Item*>& items)
{
    // Checked before anything moves, so that a refused request changes nothing.
    std::vector<TInfo2Item*> moving;
    moving.reserve(items.size());
    std::unordered_set<const TInfo2Item*> named;
    named.reserve(items.size());
    std::unordered_set<TInfo2Items*> sources;
    for (TInfo2Item* item : items) {
        if (item == nullptr || item->Collection() == this || !named.insert(item).second)
            continue;
        // Refuses an item without a collection too, as there would be nothing to take it out of.
        if (item->Collection() == nullptr || !IsOutsideItem(*item, *this))
            throw EInvalidOperation(QString::fromUtf8(kCannotMoveIntoItself));
        moving.push_back(item);
        sources.insert(item->Collection());
    }
    if (moving.empty())
        return 0;
    // Where each came from, read while its folder still holds it.
    std::vector<QString> origins;
    if (FIsTrash) {
        origins.reserve(moving.size());
        for (const TInfo2Item* item : moving) {
            const TInfo2Item* folder = item->ParentItem();
            origins.push_back(folder ? folder->FingerPrint : QString());
        }
    }
    // Room for all first: from here on the items are only handed over, never lost to a failed allocation.
    Reserve(Count() + static_cast<qsizetype>(moving.size()));
    // One group per source collection, with room reserved so that adding a group cannot fail after
    // its items have left their source.
    std::vector<std::vector<std::unique_ptr<TInfo2Item>>> taken;
    taken.reserve(sources.size());
    try {
        for (TInfo2Items* source : sources)
            taken.push_back(source->ExtractIf([&](const TInfo2Item& item) { return named.count(&item) != 0; }));
    } catch (...) {
        // What left its collection already is kept here rather than freed.
        for (auto& group : taken)
            for (std::unique_ptr<TInfo2Item>& item : group)
                Adopt(std::move(item));
        throw;
    }
    // Each item is known by its address in moving; the order there is the order here.
    for (auto& group : taken)
        for (std::unique_ptr<TInfo2Item>& item : group)
            (void)item.release();
    // From the release above until Adopt below nobody owns the items, so nothing that can throw
    // belongs in between.
    for (std::size_t index = 0; index < moving.size(); ++index) {
        TInfo2Item* item = moving[index];
        if (FIsTrash)
            item->SourceID = origins[index];
        else
            item->SourceID.clear();
        Adopt(std::unique_ptr<TInfo2Item>(item));
    }
    return static_cast<qsizetype>(moving.size());
}

TInfo2Item* TInfo2Items::Find(const QString& title) const
{
    for (TInfo2Item& item : *this)
        if (SameTextLocale(item.ID, title))
            return &item;
    return nullptr;
}

TInfo2Item* TInfo2Items::FindByDate(TDateTime when) const
{
    // The same moment to the millisecond.
    const auto msecs = [](TDateTime t) { return std::llround(t * 86400000.0); };
    for (TInfo2Item& item : *this)
        if (msecs(item.CDate()) == msecs(when))
            return &item;
    return nullptr;
}

// Goes depth first: a folder is compared before its contents, and these before its next sibling.
// An empty fingerprint matches the first item that has none.
TInfo2Item* TInfo2Items::FindByFinger(const QString& fingerprint, bool recursive) const
{
    for (TInfo2Item& item : *this) {
        if (item.FingerPrint.compare(fingerprint, Qt::CaseInsensitive) == 0)
            return &item;
        if (recursive && item.IsGroup)
            if (TInfo2Item* found = item.SubItems().FindByFinger(fingerprint, true))
                return found;
    }
    return nullptr;
}

// Recounts the whole subtree, refreshing each sub-folder's totals before adding them here. One
// entry beside a folder with two entries, one of them a document, gives 1 group, 3 items and 1
// document; documents count as items too.
void TInfo2Items::UpdateItemsCount()
{
    FGroupsCount = FItemsCount = FDocumentsCount = 0;
    for (const TInfo2Item& item : *this) {
        if (item.IsGroup) {
            ++FGroupsCount;
            TInfo2Items& sub = item.SubItems();
            sub.UpdateItemsCount();
            FGroupsCount += sub.FGroupsCount;
            FItemsCount += sub.FItemsCount;
            FDocumentsCount += sub.FDocumentsCount;
        } else {
            ++FItemsCount;
            if (item.InfoClass() == icDocument)
                ++FDocumentsCount;
        }
    }
}

// Climbs from the collection through its owners; meeting the item means the collection lies in or
// below it, and a move there would make the item own itself.
bool TInfo2Items::IsOutsideItem(const TInfo2Item& item, const TInfo2Items& collection)
{
    for (const TInfo2Item* folder = collection.FOwner; folder; folder = folder->ParentItem())
        if (folder == &item)
            return false;
    return true;
}

bool TInfo2Items::CanMoveTo(const TInfo2Item& item, const TInfo2Items& target)
{
    return item.Collection() != &target && IsOutsideItem(item, target);
}

void TInfo2Items::SetPassFileDeep(TPassFile* passFile)
{
    FPassFile = passFile;
    for (TInfo2Item& item : *this)
        item.SetPassFileDeep(passFile);
}

} // namespace sv
