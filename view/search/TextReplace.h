#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace sv {

class TInfo2Item;
class TInfo2Items;

// The field kinds of a search and replace, by their rows in "Search in:".
struct TReplaceFields
{
    bool Description = true;
    bool UserName = true;
    bool Password = true;
    bool CustomFields = true;
    bool URL = false;
    bool Comments = false;
};

struct TReplaceOptions
{
    TReplaceFields Fields;
    bool SubGroups = true;
    bool MatchCase = true;
    bool HideExpired = false;
};

// Whether a chosen field of the item contains the text: title, user name, the password when it may be
// read, address, comment, then custom fields (their names too for password and custom entries).
bool ItemContainsText(const TInfo2Item& item, const QString& text, const TReplaceOptions& options);

// The matching items of the collection in its order; with SubGroups the folders' contents instead of
// the folders themselves. aborted is asked before each item; true ends the search with what was found.
std::vector<TInfo2Item*> FindTextItems(const TInfo2Items& start, const QString& text, const TReplaceOptions& options,
                                       const std::function<bool()>& aborted = {});

// What a replace did to an entry.
enum class TReplaceResult {
    Changed,
    // Nothing of the chosen fields held the text.
    Unchanged,
    // A link or an entry that may not be modified.
    Skipped,
};

// Replaces every occurrence in the chosen fields through the entry's own setters, after keeping its
// current state in its history when its rules say so, then stamps it with now and the author. Values
// guarded by a second password that is not unlocked are left as they are.
TReplaceResult ReplaceInItem(TInfo2Item& item, const QString& text, const QString& replacement,
                             const TReplaceOptions& options, const QString& serverUser);

} // namespace sv
