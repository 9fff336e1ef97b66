#pragma once

#include "core/common/DateTimes.h"
#include "core/common/WipingString.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace sv {

class TInfo2Item;
class TInfo2Items;

// One text filter of the advanced search. A text without "*" or "?" is a plain "contains" test, so a "["
// in it is an ordinary character; with a wildcard the whole value must match it as a mask. Case is ignored.
class TSearchTextFilter
{
public:
    TSearchTextFilter() = default;
    explicit TSearchTextFilter(QString text);

    bool IsEmpty() const noexcept { return m_text.isEmpty(); }
    bool Matches(QStringView value) const;

private:
    QString m_text;
    bool m_wildcard = false;
};

inline constexpr int kSearchableTypes = 14;

// What the advanced search's controls ask for; an empty or unset filter does not apply.
struct TSearchPassCriteria
{
    bool IncludeSubGroups = true;
    bool WithHistory = false;
    QString Description;
    QString UserName;
    // Case-sensitive, without wildcards.
    TWipingString Password;
    QString URL;
    QString CustomFields;
    QString Comments;
    QString Tags;
    std::optional<TDateTime> ModifiedAfter;
    std::optional<TDateTime> ModifiedBefore;
    std::optional<TDateTime> ExpiredAfter;
    std::optional<TDateTime> ExpiredBefore;
    // 0 any, 1 high, 2 medium, 3 low.
    int Importance = 0;
    QString Category;
    // Kilobytes the stored size of the attachments must exceed.
    std::optional<qint64> AttachmentsLargerThan;
    std::array<bool, kSearchableTypes> Types = {true, true, true, true, true, true, true,
                                                true, true, true, true, true, true, true};
};

// The criteria prepared once for a whole search.
class TSearchPassFilter
{
public:
    explicit TSearchPassFilter(const TSearchPassCriteria& criteria);

    bool Matches(const TInfo2Item& item) const;
    // Every passing item of the collection in collection order; with sub-folders, a folder's contents
    // (depth first) come before the folder itself.
    std::vector<TInfo2Item*> Search(const TInfo2Items& scope) const;

private:
    void Walk(const TInfo2Items& items, std::vector<TInfo2Item*>& found) const;
    bool MatchesPassword(const TInfo2Item& item) const;
    bool MatchesFields(const TInfo2Item& item) const;

    const TSearchPassCriteria& m_criteria;
    TSearchTextFilter m_description;
    TSearchTextFilter m_userName;
    TSearchTextFilter m_url;
    TSearchTextFilter m_comments;
    TSearchTextFilter m_tags;
    TSearchTextFilter m_customFields;
};

} // namespace sv
