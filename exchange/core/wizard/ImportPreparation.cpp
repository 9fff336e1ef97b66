/*
 * Readies freshly read items for a database and moves them in. KnownFingerprints gathers what the
 * database already holds; PrepareImportedItems checks the read items against that set, and
 * MergeImportedItems then places them in the target tree. Preparation has to come before merging,
 * since the merge compares folder titles only and never looks at fingerprints.
 */
#include "exchange/core/wizard/ImportPreparation.h"

#include "core/common/Fingerprint.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"

#include <vector>

namespace sv {
namespace {

const QString kDefaultSequence = QStringLiteral("<USER><TAB><PASS><ENTER>");

// Fingerprints are compared ignoring case.
QString FingerprintKey(const QString& fingerprint)
{
    return fingerprint.toLower();
}

void CollectFingerprints(const TInfo2Items& items, QSet<QString>& into)
{
    for (const TInfo2Item& item : items) {
        if (!item.FingerPrint.isEmpty())
            into.insert(FingerprintKey(item.FingerPrint));
        if (item.IsGroup)
            CollectFingerprints(item.SubItems(), into);
    }
}

// Runs backwards so that Delete(i) does not shift items still to be visited. The seen set is
// shared by all levels, so of two new items carrying "AB" and "ab" the one visited first, the
// later in the list, keeps its fingerprint and the other gets a new one.
void Prepare(TInfo2Items& collection, const QSet<QString>& known, bool skipDuplicates, QSet<QString>& seen)
{
    for (qsizetype i = collection.Count() - 1; i >= 0; --i) {
        TInfo2Item& item = *collection[i];
        const bool inDatabase = !item.FingerPrint.isEmpty() && known.contains(FingerprintKey(item.FingerPrint));
        if (inDatabase && skipDuplicates) {
            collection.Delete(i);
            continue;
        }
        if (inDatabase || item.FingerPrint.isEmpty() || seen.contains(FingerprintKey(item.FingerPrint)))
            item.FingerPrint = NewFingerprint();
        seen.insert(FingerprintKey(item.FingerPrint));
        if (item.IsGroup) {
            Prepare(item.SubItems(), known, skipDuplicates, seen);
            continue;
        }
        if (item.Template.isEmpty() && !item.GetLogin().isEmpty() && !item.GetPass().isEmpty())
            item.Template = kDefaultSequence;
    }
}

TInfo2Item* FolderTitled(const TInfo2Items& collection, const QString& title)
{
    for (TInfo2Item& item : collection) {
        if (item.IsGroup && item.ID.compare(title, Qt::CaseInsensitive) == 0)
            return &item;
    }
    return nullptr;
}

void Merge(TInfo2Items& source, TInfo2Items& target)
{
    // Items are sorted into two lists first and moved afterwards, because moving inside the loop
    // would change the collection being walked. It also means that titles are compared with the
    // target as it was: two source folders with one title, unknown to the target, both move and
    // stay separate.
    std::vector<TInfo2Item*> moving;
    std::vector<std::pair<TInfo2Items*, TInfo2Items*>> merging;
    for (TInfo2Item& item : source) {
        TInfo2Item* existing = item.IsGroup ? FolderTitled(target, item.ID) : nullptr;
        if (existing)
            merging.emplace_back(&item.SubItems(), &existing->SubItems());
        else
            moving.push_back(&item);
    }
    for (auto [from, into] : merging)
        Merge(*from, *into);
    if (!moving.empty())
        target.MoveItemsHere(moving);
}

} // namespace

QSet<QString> KnownFingerprints(const TPassFile& database)
{
    QSet<QString> known;
    CollectFingerprints(database.Passwords(), known);
    CollectFingerprints(database.TrashCan(), known);
    CollectFingerprints(database.InfoTemplates(), known);
    return known;
}

void PrepareImportedItems(TInfo2Items& collection, const QSet<QString>& known, bool skipDuplicates)
{
    QSet<QString> seen;
    Prepare(collection, known, skipDuplicates, seen);
}

int CountImportedEntries(const TInfo2Items& collection)
{
    int count = 0;
    for (const TInfo2Item& item : collection)
        count += item.IsGroup ? CountImportedEntries(item.SubItems()) : 1;
    return count;
}

void MergeImportedItems(TInfo2Items& source, TInfo2Items& target)
{
    Merge(source, target);
}

} // namespace sv
