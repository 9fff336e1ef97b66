#pragma once

#include "core/common/DateTimes.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace sv {

class TInfo2Item;

// Where the items of the several-objects dialog disagree: true means the items differ and the dialog shows
// the property's placeholder. The reference is the first item.
struct TMixedProperties
{
    bool FMultiTypes = false;
    bool FMultiCategories = false;
    bool FMultiImportance = false;
    bool FMultiComments = false;
    bool FMultiExpiry = false;
    bool FMultiURLs = false;
    bool FMultiTags = false;
    bool FMultiIcons = false;
};

// Texts compare exactly, case included; an empty list disagrees on nothing.
TMixedProperties CompareItems(const std::vector<TInfo2Item*>& items);

// The expiry an "Extend" control gives: tag 0 the default expiry, -1 never, 30 and 365 calendar months,
// any other tag that many days after today. Never is kNoExpiry.
double ExtendedExpiry(int tag, const QDate& today);

// What the dialog writes: each property that is set, and nothing else.
struct TMultipleChanges
{
    std::optional<QString> URL;
    std::optional<QString> Category;
    std::optional<QString> Tags;
    std::optional<int> Importance;
    std::optional<QString> Comment;
    struct TIcon
    {
        int ImageIndex = -1;
        bool ImageCustom = false;
        QString ImageName;
    };
    std::optional<TIcon> Icon;
    std::optional<double> Expiry;
};

// Whether a control's text still holds its placeholder (any letter case).
bool IsPlaceholder(const QString& text, const QString& placeholder);

// Puts the changes on the item; no other property is touched.
void ApplyMultipleChanges(TInfo2Item& item, const TMultipleChanges& changes);

} // namespace sv
