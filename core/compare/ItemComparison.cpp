/*
 * Scores how far two entries are apart by adding up small counts, so that 0 means no compared
 * property differs. The count for a whole entry takes one point per differing property and then
 * adds the totals for its fields, attachments, TANs and further addresses, which one template
 * walks in parallel. Nothing is kept between calls and neither entry is changed. Sub-items are not
 * visited, so a group is scored on its own properties.
 */
#include "core/compare/ItemComparison.h"

#include "core/common/DateTimes.h"
#include "core/common/LocaleText.h"
#include "core/common/Text.h"
#include "core/model/Attachments.h"
#include "core/model/Info2Item.h"
#include "core/model/PswFields.h"
#include "core/model/TANItems.h"

#include <algorithm>
#include <cmath>

namespace sv {
namespace {

template <typename T>
std::int32_t Differs(const T& a, const T& b)
{
    return a == b ? 0 : 1;
}

std::int32_t TimesDiffer(TDateTime a, TDateTime b)
{
    // Uses CompareTimes instead of ==, so two times within its tolerance score 0 even when their
    // stored values are not identical.
    return CompareTimes(a, b) == 0 ? 0 : 1;
}

// The length difference plus the counts of the pairs at the same positions.
template <typename List, typename CountPair>
std::int32_t CountListDifferences(const List& a, const List& b, CountPair countPair)
{
    // Lists of 5 and 3 elements score 2 for the length plus whatever the first 3 pairs score. An
    // element inserted at the front shifts the others, so the later pairs can then count as
    // different too.
    const qsizetype shorter = std::min(a.Count(), b.Count());
    auto count = static_cast<std::int32_t>(std::abs(a.Count() - b.Count()));
    for (qsizetype i = 0; i < shorter; ++i)
        count += countPair(a[i], b[i]);
    return count;
}

} // namespace

std::int32_t CountDifferences(const TPswField& a, const TPswField& b)
{
    return Differs(a.Name, b.Name) + Differs(a.Value, b.Value) + Differs(a.InputId, b.InputId) +
           Differs(a.Type_, b.Type_);
}

std::int32_t CountDifferences(const TAttachment& a, const TAttachment& b)
{
    return Differs(a.FileName, b.FileName) + Differs(a.OriginalPath, b.OriginalPath) +
           TimesDiffer(a.LastModified, b.LastModified);
}

std::int32_t CountDifferences(const TTANItem& a, const TTANItem& b)
{
    return Differs(a.SNumber, b.SNumber) + Differs(a.Value, b.Value) + TimesDiffer(a.Used, b.Used) +
           Differs(a.Amount, b.Amount) + Differs(a.Comment, b.Comment) + Differs(a.CCode, b.CCode);
}

std::int32_t CountFieldDifferences(const TInfo2Item& a, const TInfo2Item& b)
{
    // The list hands out pointers, so the lambda dereferences them; comparing the pointers
    // themselves would tell two equal copies apart.
    return CountListDifferences(a.GetFields(), b.GetFields(),
                                [](const TPswField* x, const TPswField* y) { return CountDifferences(*x, *y); });
}

std::int32_t CountAttachmentDifferences(const TInfo2Item& a, const TInfo2Item& b)
{
    return CountListDifferences(a.Attachments(), b.Attachments(),
                                [](const TAttachment* x, const TAttachment* y) { return CountDifferences(*x, *y); });
}

std::int32_t CountTANDifferences(const TInfo2Item& a, const TInfo2Item& b)
{
    return CountListDifferences(a.TANs(), b.TANs(),
                                [](const TTANItem* x, const TTANItem* y) { return CountDifferences(*x, *y); });
}

std::int32_t CountURLDifferences(const TInfo2Item& a, const TInfo2Item& b)
{
    // An address pair scores at most 1, whereas a field pair can score up to 4.
    return CountListDifferences(a.URLs, b.URLs,
                                [](const QString& x, const QString& y) { return SameTextLocale(x, y) ? 0 : 1; });
}

std::int32_t CountImageDifferences(const TInfo2Item& a, const TInfo2Item& b)
{
    // The name matters here just when both icons are custom, and the index just when neither is. A
    // mixed pair scores 1 whatever the name and index hold.
    if (a.ImageCustom != b.ImageCustom)
        return 1;
    if (a.ImageCustom)
        return Differs(a.ImageName, b.ImageName);
    return Differs(a.ImageIndex, b.ImageIndex);
}

std::int32_t CountDifferences(const TInfo2Item& a, const TInfo2Item& b)
{
    // A property added to the entry needs its own line in this sum, or a change to it scores 0.
    std::int32_t count = Differs(a.ID, b.ID);
    count += Differs(a.IsGroup, b.IsGroup);
    count += Differs(a.Pass, b.Pass);
    // The fraction is dropped: 45000.25 and 45000.75 count as equal, 45000.75 and 45001.0 do not.
    count += Differs(std::trunc(a.EDate), std::trunc(b.EDate));
    count += Differs(a.Login, b.Login);
    count += Differs(a.URL, b.URL);
    count += Differs(a.Comment, b.Comment);
    count += Differs(a.Importance, b.Importance);
    // Letter case is ignored for this one, unlike the exact comparisons around it.
    count += SameText(a.Template, b.Template) ? 0 : 1;
    count += Differs(a.ACM, b.ACM);
    count += Differs(a.MarkAsSafe, b.MarkAsSafe);
    count += Differs(a.SafeMode, b.SafeMode);
    // Two custom icons with different names score 1 here and 1 more for ImageName below.
    count += CountImageDifferences(a, b);
    count += Differs(a.ParamStr, b.ParamStr);
    count += Differs(a.WndTitle, b.WndTitle);
    count += Differs(a.Category, b.Category);
    count += Differs(a.CustomBrowser, b.CustomBrowser);
    count += Differs(a.KeepHistory, b.KeepHistory);
    count += Differs(a.LoginId, b.LoginId);
    count += Differs(a.PassId, b.PassId);
    count += Differs(a.Tags, b.Tags);
    count += Differs(a.OwnerID, b.OwnerID);
    count += Differs(a.WarnMsg, b.WarnMsg);
    count += Differs(a.WarnLvl, b.WarnLvl);
    count += Differs(a.WarnVerify, b.WarnVerify);
    count += Differs(a.ServerRqrd, b.ServerRqrd);
    count += Differs(a.Secret, b.Secret);
    count += Differs(a.Hash, b.Hash);
    count += Differs(a.LinkedItem, b.LinkedItem);
    count += Differs(a.DoNotAddon, b.DoNotAddon);
    // The custom icon's name counts a second time on its own, whichever icon is shown.
    count += Differs(a.ImageName, b.ImageName);
    return count + CountFieldDifferences(a, b) + CountAttachmentDifferences(a, b) + CountTANDifferences(a, b) +
           CountURLDifferences(a, b);
}

} // namespace sv
