/*
 * These helpers prepare entries for a paste or drop and then move them. They filter a remembered
 * list down to entries that still exist, find or remove document entries, match custom icons to
 * the receiving database, make titles unique and move the queued items in one call. Titles are
 * settled when an item is queued, the move itself comes later, so one title index must serve the
 * whole batch for its items to differ from each other as well.
 */
#include "view/commands/PasteSupport.h"

#include "core/model/IconItems.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/images/EntryImages.h"

#include <algorithm>
#include <unordered_set>

namespace sv {

namespace {

void CollectItems(const TInfo2Items& items, std::unordered_set<const TInfo2Item*>& found)
{
    // An explicit stack replaces recursion, so deep folder nesting does not use up the call stack.
    // Folders are recorded as well as their contents.
    std::vector<const TInfo2Items*> pending{&items};
    while (!pending.empty()) {
        const TInfo2Items* collection = pending.back();
        pending.pop_back();
        for (const TInfo2Item& item : *collection) {
            found.insert(&item);
            if (item.IsGroup)
                pending.push_back(&item.SubItems());
        }
    }
}

} // namespace

std::vector<TInfo2Item*> LiveItems(const TPassFile& database, const std::vector<TInfo2Item*>& items)
{
    // The listed pointers may dangle, so they are compared by address and not dereferenced.
    std::unordered_set<const TInfo2Item*> live;
    CollectItems(database.Passwords(), live);
    CollectItems(database.TrashCan(), live);
    std::vector<TInfo2Item*> result;
    for (TInfo2Item* item : items)
        if (live.count(item) != 0)
            result.push_back(item);
    return result;
}

bool HoldsDocuments(const TInfo2Item& item, bool inside)
{
    if (!item.IsGroup)
        return item.InfoClass() == icDocument;
    if (!inside)
        return false;
    for (const TInfo2Item& child : item.SubItems())
        if (HoldsDocuments(child, true))
            return true;
    return false;
}

void DropDocuments(TInfo2Item& folder)
{
    if (!folder.IsGroup)
        return;
    TInfo2Items& items = folder.SubItems();
    // Deleting shifts the later items down. Going from the end keeps the indexes still to be
    // visited valid: with documents at 1 and 2, deleting 2 leaves 1 in place.
    for (qsizetype index = items.Count() - 1; index >= 0; --index) {
        TInfo2Item* child = items[index];
        if (child->IsGroup)
            DropDocuments(*child);
        else if (child->InfoClass() == icDocument)
            items.Delete(index);
    }
}

void FitCustomIcon(TInfo2Item& item, const TPassFile& database)
{
    // An icon index counts within one database's icon list, so it is looked up again by name here.
    if (item.ImageCustom && !item.ImageName.isEmpty()) {
        const TIconItems& icons = database.IconItems();
        if (const TIconItem* icon = icons.FindByName(item.ImageName))
            item.ImageIndex = static_cast<qint32>(icons.IndexOf(icon));
        else
            ResetItemImage(item);
    }
    if (item.IsGroup)
        for (TInfo2Item& child : item.SubItems())
            FitCustomIcon(child, database);
}

TUniqueTitles::TUniqueTitles(const TInfo2Items& items)
{
    m_titles.reserve(items.Count());
    for (const TInfo2Item& item : items)
        m_titles.insert(item.ID.toCaseFolded());
}

QString TUniqueTitles::Make(const QString& title)
{
    const QString folded = title.toCaseFolded();
    if (!m_titles.contains(folded)) {
        m_titles.insert(folded);
        return title;
    }
    // A new entry starts at 0, which the loop raises to 2. With "Mail" and "mail (2)" taken,
    // "MAIL" becomes "MAIL (3)" and 4 is stored as the next number to try.
    qint64& next = m_next[folded];
    for (qint64 n = std::max<qint64>(next, 2);; ++n) {
        const QString number = QStringLiteral(" (%1)").arg(n);
        if (!m_titles.contains(folded + number)) {
            next = n + 1;
            m_titles.insert(folded + number);
            return title + number;
        }
    }
}

TBatchMove::~TBatchMove()
{
    // An exception leaving a destructor would end the program, so it stops here.
    try {
        Commit();
    } catch (...) {
        // The items stay where they were: none is ever lost by a move that did not happen.
    }
}

void TBatchMove::Add(TInfo2Item& item, TUniqueTitles* titles)
{
    if (titles != nullptr && !m_target.TopCollection().FIsTrash)
        item.ID = titles->Make(item.ID);
    m_items.push_back(&item);
}

qsizetype TBatchMove::Commit()
{
    // The queue is emptied before the move, so that when the move throws, the destructor does not
    // try the same items again.
    const std::vector<TInfo2Item*> items = std::move(m_items);
    m_items.clear();
    return m_target.MoveItemsHere(items);
}

} // namespace sv
