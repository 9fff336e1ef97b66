/*
 * Holds the rules of the multiple-items dialog apart from its controls. CompareItems finds the
 * properties on which the items differ, ExtendedExpiry turns a menu tag into a day number, and
 * IsPlaceholder tells untouched texts from entered ones. ApplyMultipleChanges then writes the
 * values that are present.
 */
#include "entries/dialogs/MultipleObjectsRules.h"

#include "core/model/Info2Item.h"
#include "entries/dialogs/DatePicker.h"
#include "services/globals/Globals.h"
#include "services/options/ProgramOptions.h"

namespace sv {

TMixedProperties CompareItems(const std::vector<TInfo2Item*>& items)
{
    TMixedProperties mixed;
    if (items.empty())
        return mixed;
    const TInfo2Item& first = *items.front();
    // Comparing with the first item is enough to find a difference, and a single item is never
    // mixed.
    for (const TInfo2Item* item : items) {
        // Equal plain texts have equal protected forms, so the stored texts are compared.
        mixed.FMultiTypes |= item->InfoClass() != first.InfoClass();
        mixed.FMultiURLs |= item->URL != first.URL;
        mixed.FMultiCategories |= item->Category != first.Category;
        mixed.FMultiTags |= item->Tags != first.Tags;
        mixed.FMultiComments |= item->Comment != first.Comment;
        mixed.FMultiImportance |= item->Importance != first.Importance;
        mixed.FMultiExpiry |= item->EDate != first.EDate;
        mixed.FMultiIcons |= item->ImageIndex != first.ImageIndex || item->ImageCustom != first.ImageCustom;
    }
    return mixed;
}

double ExtendedExpiry(int tag, const QDate& today)
{
    switch (tag) {
    case 0: {
        const double day = GetDefaultExpiryDate(ProgramOptions.ExpiryMode, today);
        return day < kNoExpiry ? day : kNoExpiry;
    }
    case -1:
        return kNoExpiry;
    // Tags 30 and 365 mean calendar months: from 31 January, 30 gives the last day of February,
    // not 30 days later. Tag 7 falls through to plain days.
    case 30:
        return DateToDayNumber(today.addMonths(1));
    case 365:
        return DateToDayNumber(today.addMonths(12));
    default:
        return DateToDayNumber(today.addDays(tag));
    }
}

// Typing the placeholder's own words, in whatever case, also counts as untouched.
bool IsPlaceholder(const QString& text, const QString& placeholder)
{
    return text.compare(placeholder, Qt::CaseInsensitive) == 0;
}

void ApplyMultipleChanges(TInfo2Item& item, const TMultipleChanges& changes)
{
    // Tests for presence, not content, so an empty text is written as well.
    if (changes.URL)
        item.SetURL(*changes.URL);
    if (changes.Category)
        item.Category = *changes.Category;
    if (changes.Tags)
        item.Tags = *changes.Tags;
    if (changes.Importance)
        item.Importance = *changes.Importance;
    if (changes.Comment)
        item.SetComment(*changes.Comment);
    if (changes.Icon) {
        item.ImageIndex = changes.Icon->ImageIndex;
        item.ImageCustom = changes.Icon->ImageCustom;
        item.ImageName = changes.Icon->ImageName;
    }
    if (changes.Expiry)
        item.EDate = *changes.Expiry;
}

} // namespace sv
