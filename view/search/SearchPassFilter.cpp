/*
 * Decides which entries meet the advanced search's criteria and gathers them from a collection. A
 * search walks the collection, going down into folders when asked, and puts each item through one
 * chain of tests that ends at the first failure. Filters left empty or unset are skipped, so an
 * entry must pass all those that are set.
 */
#include "view/search/SearchPassFilter.h"

#include "core/common/Masks.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PswFields.h"

namespace sv {

// The wildcard test reads m_text, as text has been moved from by then; this relies on m_text being
// declared before m_wildcard.
TSearchTextFilter::TSearchTextFilter(QString text)
    : m_text(std::move(text)), m_wildcard(m_text.contains(u'*') || m_text.contains(u'?'))
{
}

bool TSearchTextFilter::Matches(QStringView value) const
{
    if (m_wildcard)
        return MatchesMask(value, m_text);
    return value.contains(m_text, Qt::CaseInsensitive);
}

// The criteria are kept by reference and read again for each item, so they must outlive the
// filter.
TSearchPassFilter::TSearchPassFilter(const TSearchPassCriteria& criteria)
    : m_criteria(criteria), m_description(criteria.Description), m_userName(criteria.UserName), m_url(criteria.URL),
      m_comments(criteria.Comments), m_tags(criteria.Tags), m_customFields(criteria.CustomFields)
{
}

std::vector<TInfo2Item*> TSearchPassFilter::Search(const TInfo2Items& scope) const
{
    std::vector<TInfo2Item*> found;
    Walk(scope, found);
    return found;
}

void TSearchPassFilter::Walk(const TInfo2Items& items, std::vector<TInfo2Item*>& found) const
{
    for (qsizetype index = 0; index < items.Count(); ++index) {
        TInfo2Item* item = items[index];
        // The descent does not depend on the folder's own result: a folder that fails the tests
        // still has its contents searched.
        if (item->IsGroup && m_criteria.IncludeSubGroups)
            Walk(item->SubItems(), found);
        if (Matches(*item))
            found.push_back(item);
    }
}

bool TSearchPassFilter::MatchesPassword(const TInfo2Item& item) const
{
    // Once a password is asked for, an entry whose password cannot be read fails instead of
    // skipping the test.
    if (item.InfoClass() == icPasskey || !item.CanReadPass())
        return false;
    const TWipingString password(item.GetPass());
    return password.Text().contains(m_criteria.Password.Text(), Qt::CaseSensitive);
}

// One matching field value is enough; an entry without fields fails.
bool TSearchPassFilter::MatchesFields(const TInfo2Item& item) const
{
    const TPswFields& fields = item.GetFields();
    for (qsizetype index = 0; index < fields.Count(); ++index) {
        const TWipingString value(fields[index]->GetValue());
        if (m_customFields.Matches(value))
            return true;
    }
    return false;
}

bool TSearchPassFilter::Matches(const TInfo2Item& item) const
{
    const int type = item.InfoClass();
    // The range checks must come before the lookup, since type indexes the Types array.
    if (!item.CanUse() || type < 0 || type >= kSearchableTypes || !m_criteria.Types[static_cast<std::size_t>(type)])
        return false;
    if (!m_description.IsEmpty() && !m_description.Matches(item.ID))
        return false;
    if (!m_userName.IsEmpty() && !m_userName.Matches(item.GetLogin()))
        return false;
    if (!m_tags.IsEmpty() && !m_tags.Matches(item.Tags))
        return false;
    if (!m_url.IsEmpty() && !m_url.Matches(item.GetURL()))
        return false;
    if (!m_comments.IsEmpty() && !m_comments.Matches(item.GetComment()))
        return false;
    if (!m_criteria.Password.IsEmpty() && !MatchesPassword(item))
        return false;
    if (!m_customFields.IsEmpty() && !MatchesFields(item))
        return false;
    // Both ends of the date ranges are inclusive: an entry changed exactly at a bound passes.
    const TDateTime modified = item.CDate();
    if (m_criteria.ModifiedAfter && modified < *m_criteria.ModifiedAfter)
        return false;
    if (m_criteria.ModifiedBefore && *m_criteria.ModifiedBefore < modified)
        return false;
    if (m_criteria.ExpiredAfter && item.EDate < *m_criteria.ExpiredAfter)
        return false;
    if (m_criteria.ExpiredBefore && *m_criteria.ExpiredBefore < item.EDate)
        return false;
    // The criterion counts from 1 and the item from 0: 3 (low) passes only items holding 2.
    if (m_criteria.Importance > 0 && m_criteria.Importance != item.Importance + 1)
        return false;
    // Unlike the text filters, "*" and "?" are ordinary characters here.
    if (!m_criteria.Category.isEmpty() && !item.Category.contains(m_criteria.Category, Qt::CaseInsensitive))
        return false;
    // The limit itself fails: with 10, a total of 10240 bytes is rejected and 10241 passes.
    if (m_criteria.AttachmentsLargerThan && item.Attachments().TotalSize() <= *m_criteria.AttachmentsLargerThan * 1024)
        return false;
    if (m_criteria.WithHistory && item.HistoryItems().Count() == 0)
        return false;
    return true;
}

} // namespace sv
