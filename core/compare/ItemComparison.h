#pragma once

#include <cstdint>

namespace sv {

class TAttachment;
class TInfo2Item;
class TPswField;
class TTANItem;

// How much two versions of an entry differ: one point for every compared property that differs,
// plus the counts of its lists. Texts are compared in their stored (protected) form, times as the
// same moment within one second. All counts are symmetric.
std::int32_t CountDifferences(const TInfo2Item& a, const TInfo2Item& b);

// 0 to 4: Name, Value, InputId, Type_.
std::int32_t CountDifferences(const TPswField& a, const TPswField& b);
// 0 to 3: FileName, OriginalPath, LastModified; the contents are not compared.
std::int32_t CountDifferences(const TAttachment& a, const TAttachment& b);
// 0 to 6: SNumber, Value, Used, Amount, Comment, CCode.
std::int32_t CountDifferences(const TTANItem& a, const TTANItem& b);

// The lists pair their elements by position only: the difference of the lengths plus the counts
// of the pairs that exist in both.
std::int32_t CountFieldDifferences(const TInfo2Item& a, const TInfo2Item& b);
std::int32_t CountAttachmentDifferences(const TInfo2Item& a, const TInfo2Item& b);
std::int32_t CountTANDifferences(const TInfo2Item& a, const TInfo2Item& b);
// Additional web addresses; letter case is ignored.
std::int32_t CountURLDifferences(const TInfo2Item& a, const TInfo2Item& b);

// 0 or 1: whether the entries show different icons.
std::int32_t CountImageDifferences(const TInfo2Item& a, const TInfo2Item& b);

} // namespace sv
