#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

namespace sv {

class TInfo2Item;
class TInfo2Items;
class TPassFile;

// The items of the list that are still in the database (in its entries or its recycle bin), in their
// order: an item deleted since it was copied or cut is left out rather than read.
std::vector<TInfo2Item*> LiveItems(const TPassFile& database, const std::vector<TInfo2Item*>& items);

// A document entry, or with inside also a folder holding one at any depth.
bool HoldsDocuments(const TInfo2Item& item, bool inside = true);
// Frees every document entry inside a folder, at any depth.
void DropDocuments(TInfo2Item& folder);
// An item with a custom icon takes the icon of the same name (letter case ignored) in the database, else
// its type's default icon; the same for everything inside a folder.
void FitCustomIcon(TInfo2Item& item, const TPassFile& database);

// Unique titles for many items pasted into one collection: the titles are indexed once, so that each
// new title costs a lookup, not a walk over the collection. The same rule as MakeUniqueTitle.
class TUniqueTitles
{
public:
    explicit TUniqueTitles(const TInfo2Items& items);
    // The title itself when free, else the first free "title (n)" from n = 2; the result counts as taken.
    QString Make(const QString& title);

private:
    // Letter case ignored, for every script.
    QSet<QString> m_titles;
    // The next number to try per title, so that many equal titles do not try the same numbers again.
    QHash<QString, qint64> m_next;
};

// The items of a drop or paste, moved into their target together: one move per item would shift the rest
// of its old folder each time, so many items would cost the square of their number. The items queued
// move when Commit is called, or when the batch ends without it (a run cancelled or failed midway keeps
// what it moved), in the order they were queued.
class TBatchMove
{
public:
    explicit TBatchMove(TInfo2Items& target) : m_target(target) {}
    TBatchMove(const TBatchMove&) = delete;
    TBatchMove& operator=(const TBatchMove&) = delete;
    ~TBatchMove();

    // Queues the item, its title made unique in the target by titles (none: kept; the recycle bin always
    // keeps the names its items had).
    void Add(TInfo2Item& item, TUniqueTitles* titles);
    // Moves what is queued; the number moved.
    qsizetype Commit();

private:
    TInfo2Items& m_target;
    std::vector<TInfo2Item*> m_items;
};

} // namespace sv
