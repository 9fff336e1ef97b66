#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

namespace sv {

class TInfo2Item;
class TInfo2Items;

// Which stored values two entries must share to be duplicates, and whether all or any of them.
struct TDuplicateCriteria
{
    bool userName = false;
    bool password = false;
    bool url = false;
    bool useAnd = true;

    bool Any() const noexcept { return userName || password || url; }
};

// One list group: its header, the key text of its first entry, and its rows in the order they were added.
struct TDuplicateGroup
{
    QString header;
    std::vector<TInfo2Item*> rows;
};

// Called before each step with the steps done and their total; false ends the work quietly.
using TDuplicateProgress = std::function<bool(int done, int total)>;

// The entries whose password may be read, walked through the folders in tree order; expired ones are left
// out when hideExpired is set.
std::vector<TInfo2Item*> DuplicateCandidates(const TInfo2Items& root, bool hideExpired,
                                             const TDuplicateProgress& progress = {});

// Groups the candidates that share the ticked stored values: every candidate in turn is compared with the
// later ones not grouped yet, and a value that is empty never matches. Found through an index of the values,
// so that it grows linearly, with the groups, rows and headers of that pairwise walk. A cancel keeps the
// groups found so far.
std::vector<TDuplicateGroup> FindDuplicates(std::span<TInfo2Item* const> candidates, const TDuplicateCriteria& criteria,
                                            const TDuplicateProgress& progress = {});

// The texts of a row of the result list, one per column, and the column captions.
QStringList DuplicateColumnCaptions();
QStringList DuplicateRowTexts(const TInfo2Item& entry);
// The CSV file of the list: the captions, then one line per row; UTF-8 without BOM, CR LF after each line.
QByteArray DuplicateListCsv(const std::vector<QStringList>& rows);

} // namespace sv
