/*
 * Turns a row of the entry list into cell text, cell picture and sort key, each chosen by column
 * number. A row without an entry is a group row, which takes its caption and key from the node.
 * Text columns sort by the collation key of the text they display, while importance, position and
 * dates sort as numbers. The keys of a sibling list share one TEntryPositions, so the first row
 * that needs a position pays for indexing its collection and the later ones only look theirs up.
 */
#include "view/lists/EntryListDisplay.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/images/EntryImages.h"
#include "services/texts/EntryTexts.h"

namespace sv {

namespace {

// Searches the file's favourites for the entry's fingerprint from the front, on each call; -1 both
// without a file and when it is not listed.
int FavoritePosition(const TInfo2Item& entry)
{
    const TPassFile* file = entry.PassFile();
    return file ? static_cast<int>(file->Favorites.indexOf(entry.FingerPrint)) : -1;
}

int CollectionPosition(const TInfo2Item& entry)
{
    const TInfo2Items* collection = entry.Collection();
    if (collection == nullptr)
        return -1;
    return static_cast<int>(collection->IndexOf(&entry));
}

int Position(const TInfo2Item& entry, TViewMode mode)
{
    return mode == vmFavorites ? FavoritePosition(entry) : CollectionPosition(entry);
}

QString StampText(TDateTime value)
{
    // A stamp below 1 counts as not set and leaves the cell empty.
    return value < 1 ? QString() : DateTimeToDisplayStr(value);
}

} // namespace

QString PasswordCellText(const TInfo2Item& entry, bool showPasswords)
{
    // GetPass is reached only when all three tests hold. The mask has a fixed length, so it tells
    // that there is a password but not how long it is.
    if (showPasswords && entry.CanRead(true) && entry.IsSecondKeyUnlocked())
        return entry.GetPass();
    return entry.HasPass() ? QString::fromLatin1(kPasswordMask) : QString();
}

QString EntryCellText(const TNodeEntry& node, int column, const TEntryListContext& context)
{
    const TInfo2Item* entry = node.Entry;
    if (entry == nullptr)
        return column == 2 ? node.GroupCaption : QString();
    switch (column) {
    case 2:
        return entry->ID;
    case 3:
        // Positions count from 0 and the cell from 1: an entry found at 4 shows 5, one that is not
        // found (-1) shows 0.
        return QString::number(Position(*entry, context.Mode) + 1);
    case 4:
        return entry->GetURL();
    case 5:
        return entry->GetLogin();
    case 6:
        return PasswordCellText(*entry, context.ShowPasswords);
    case 7:
        return ItemTypeToStr(*entry);
    case 8:
        return StampText(entry->CDate());
    case 9:
        return ExpiryDateToStr(*entry);
    case 10:
        return entry->Category;
    case 11:
        return entry->GetComment();
    case 12:
        return StampText(entry->LastAccessed);
    case 13:
        // The trash shows the original location instead of the current one; the cast hands its
        // getter a non-const entry.
        return LocationForDisplay(context.Mode == vmTrash ? const_cast<TInfo2Item*>(entry)->GetOriginalLoocation()
                                                          : entry->GetLocation());
    default:
        return {};
    }
}

int EntryCellImage(const TNodeEntry& node, int column, const ICustomIcons* icons)
{
    const TInfo2Item* entry = node.Entry;
    if (entry == nullptr)
        return -1;
    switch (column) {
    case 1:
        // Expiry wins over importance, as the cell holds one picture: an expired entry of
        // importance 0 shows kExpiredImage. Importance 1 has no picture.
        if (entry->IsExpired())
            return kExpiredImage;
        if (entry->Importance == 0)
            return kHighImportanceImage;
        return entry->Importance == 2 ? kLowImportanceImage : -1;
    case 2:
        return ItemImageIndex(icons, *entry);
    case 5:
    case 6:
        return entry->IsLink ? kLinkImage : -1;
    default:
        return -1;
    }
}

QCollator EntryListCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    return collator;
}

int TEntryPositions::Of(const TInfo2Item& entry, TViewMode mode)
{
    if (mode == vmFavorites) {
        const TPassFile* file = entry.PassFile();
        if (file == nullptr)
            return -1;
        auto [at, added] = m_favorites.try_emplace(file);
        if (added) {
            // Going backwards works because insert overwrites an existing key: the favourites A,
            // B, A write A=2, B=1, A=0, and A ends at 0.
            const QStringList& favorites = file->Favorites;
            // The first of equal fingerprints counts, as a search from the front finds it.
            for (qsizetype k = favorites.size() - 1; k >= 0; --k)
                at->second.insert(favorites[k], static_cast<int>(k));
        }
        return at->second.value(entry.FingerPrint, -1);
    }
    const TInfo2Items* collection = entry.Collection();
    if (collection == nullptr)
        return -1;
    // Keyed by address, so an entry is found only as the very object the collection holds; a copy
    // gives -1. An empty collection leaves an empty index behind and is not walked again.
    auto [at, added] = m_collections.try_emplace(collection);
    if (added) {
        at->second.reserve(static_cast<std::size_t>(collection->Count()));
        int position = 0;
        for (const TInfo2Item& item : *collection)
            at->second.emplace(&item, position++);
    }
    const auto found = at->second.find(&entry);
    return found == at->second.end() ? -1 : found->second;
}

void EntrySortKeys(const std::vector<const TNodeEntry*>& nodes, int column, const TEntryListContext& context,
                   const QCollator& collator, std::vector<TEntrySortKey>& keys)
{
    // Made anew for each call, so that changes to the collections between two sorts are picked up.
    TEntryPositions positions;
    for (const TNodeEntry* node : nodes)
        keys.push_back(EntrySortKey(*node, column, context, collator, positions));
}

TEntrySortKey EntrySortKey(const TNodeEntry& node, int column, const TEntryListContext& context,
                           const QCollator& collator, TEntryPositions& positions)
{
    TEntrySortKey key;
    const TInfo2Item* entry = node.Entry;
    if (entry == nullptr) {
        // Group rows ignore the column: mode 1 sorts them by ID, mode 2 by caption, and in other
        // modes the key keeps its defaults.
        if (context.GroupMode == 1)
            key.Number = node.GroupID;
        else if (context.GroupMode == 2)
            key.Text = collator.sortKey(node.GroupCaption);
        return key;
    }
    // Group entries get the lower rank, except in the position column, where the position alone
    // sets the key.
    if (column != 3)
        key.Rank = entry->IsGroup ? 0 : 1;
    switch (column) {
    case 1:
        key.Number = entry->Importance;
        break;
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 10:
    case 11:
        // Sorting uses the text as displayed: with passwords hidden, all entries that have one
        // share the mask's key, so their order gives nothing away.
        key.Text = collator.sortKey(EntryCellText(node, column, context));
        break;
    case 3:
        key.Number = positions.Of(*entry, context.Mode);
        break;
    case 8:
        // The dates sort by value, since their display text would sort by its characters.
        key.Number = entry->CDate();
        break;
    case 9:
        key.Number = entry->EDate;
        break;
    case 12:
        key.Number = entry->LastAccessed;
        break;
    default:
        break;
    }
    return key;
}

} // namespace sv
