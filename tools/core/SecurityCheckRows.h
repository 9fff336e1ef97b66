#pragma once

#include "services/passwordtools/PasswordTools.h"

#include <optional>
#include <vector>

namespace sv {

class TInfo2Item;
class TInfo2Items;

// One scored password of the security check's results.
struct TSecurityCheckRow
{
    TInfo2Item* Entry = nullptr;
    int Bits = 0;
    int Breaches = 0; // 0 when the breach check is off, -1 when the lookup failed
    int Quality = 0;
    double Share = 0;
    std::optional<TPasswordStrength> Strength;
    int Length = 0;
};

// An entry whose password the check scores: not a folder, readable, of the types Password or Custom,
// with a stored password, and not expired when expired entries are left out.
bool QualifiesForSecurityCheck(const TInfo2Item& item, bool excludeExpired);
// The qualifying entries of the collection in order; folders are always descended into.
void CollectQualifyingEntries(const TInfo2Items& items, bool excludeExpired, std::vector<TInfo2Item*>& entries);

// The estimate of the entry's password; a breach count above 0 sets the quality to 1 and keeps the class.
TSecurityCheckRow ScoreSecurityCheckRow(TInfo2Item& entry, IPasswordTools& tools, std::optional<int> breaches);

// The one rule of "vulnerable", during the analysis and after a click on the box alike.
inline bool IsVulnerableQuality(int quality)
{
    return quality <= 33;
}

// The filled width of a quality cell: quality x width div 100, toward zero, at most the width.
int SecurityCheckBarFill(int quality, int width);

// The header-click order of a column (0 importance, 1 description, 2 bits, 3 share, 4 breaches,
// 5 quality, 6 strength, 7 length): below 0 when a comes first. Strength and length compare the other
// way round.
int CompareSecurityCheckRows(const TSecurityCheckRow& a, const TSecurityCheckRow& b, int column);

} // namespace sv
