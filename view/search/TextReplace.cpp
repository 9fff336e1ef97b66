/*
 * Finds a text in the chosen fields of entries and replaces it in one entry at a time.
 * FindTextItems walks the tree through FindIn, which asks ItemContainsText about each candidate;
 * the entries to be changed are then passed singly to ReplaceInItem. That function works in two
 * passes: it computes the new values without touching the entry, then, if there are any, saves the
 * history, writes and stamps. No state is kept between calls, so an entry found earlier can still
 * come back Unchanged.
 */
#include "view/search/TextReplace.h"

#include "core/common/DateTimes.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/entries/ItemAuthor.h"

#include <optional>

namespace sv {

namespace {

// Shared by the search and the replace, so that both agree on when a custom field's name takes
// part.
bool NamesCount(const TInfo2Item& item)
{
    return item.InfoClass() == icPassword || item.InfoClass() == icCustom;
}

// The values of an entry whose second password is set but not entered are out of reach.
bool ValuesLocked(const TInfo2Item& item)
{
    return !item.Hash.isEmpty() && !item.IsSecondKeyUnlocked();
}

Qt::CaseSensitivity Sensitivity(const TReplaceOptions& options)
{
    return options.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// stop is one flag for the whole recursion: once it is set in a subfolder, each level above
// returns at its next item without asking aborted again. What is already in found stays there.
void FindIn(const TInfo2Items& level, const QString& text, const TReplaceOptions& options,
            const std::function<bool()>& aborted, std::vector<TInfo2Item*>& found, bool& stop)
{
    for (TInfo2Item& item : level) {
        if (stop || (aborted && aborted())) {
            stop = true;
            return;
        }
        // With SubGroups a folder is only descended into: neither its text nor its expiry is
        // tested, so an expired folder still yields its unexpired contents. Without SubGroups it
        // falls through and is tested like an entry.
        if (item.IsGroup && options.SubGroups) {
            FindIn(item.SubItems(), text, options, aborted, found, stop);
            continue;
        }
        if (options.HideExpired && item.IsExpired())
            continue;
        if (ItemContainsText(item, text, options))
            found.push_back(&item);
    }
}

// The text with every occurrence replaced; none when it holds none.
std::optional<QString> Replaced(const QString& value, const QString& text, const QString& replacement,
                                Qt::CaseSensitivity cs)
{
    if (!value.contains(text, cs))
        return std::nullopt;
    // Inserted text is not scanned again: replacing "a" by "aa" in "aba" gives "aabaa".
    return QString(value).replace(text, replacement, cs);
}

} // namespace

bool ItemContainsText(const TInfo2Item& item, const QString& text, const TReplaceOptions& options)
{
    const Qt::CaseSensitivity cs = Sensitivity(options);
    const TReplaceFields& f = options.Fields;
    if (f.Description && item.ID.contains(text, cs))
        return true;
    if (f.UserName && item.GetLogin().contains(text, cs))
        return true;
    if (f.Password && item.CanReadPass() && item.GetPass().contains(text, cs))
        return true;
    if (f.URL && item.GetURL().contains(text, cs))
        return true;
    if (f.Comments && item.GetComment().contains(text, cs))
        return true;
    if (f.CustomFields) {
        const bool names = NamesCount(item);
        for (const TPswField& field : item.GetFields())
            if ((names && field.Name.contains(text, cs)) || field.GetValue().contains(text, cs))
                return true;
    }
    return false;
}

std::vector<TInfo2Item*> FindTextItems(const TInfo2Items& start, const QString& text, const TReplaceOptions& options,
                                       const std::function<bool()>& aborted)
{
    std::vector<TInfo2Item*> found;
    bool stop = false;
    // QString finds an empty text in every string, so without this test an empty search would list
    // everything.
    if (!text.isEmpty())
        FindIn(start, text, options, aborted, found, stop);
    return found;
}

TReplaceResult ReplaceInItem(TInfo2Item& item, const QString& text, const QString& replacement,
                             const TReplaceOptions& options, const QString& serverUser)
{
    if (item.IsLink || !item.CanModify())
        return TReplaceResult::Skipped;
    const Qt::CaseSensitivity cs = Sensitivity(options);
    const TReplaceFields& f = options.Fields;
    // Every new value first, so that an entry without the text gets no history version and no stamp.
    const std::optional<QString> title = f.Description ? Replaced(item.ID, text, replacement, cs) : std::nullopt;
    const std::optional<QString> login = f.UserName ? Replaced(item.GetLogin(), text, replacement, cs) : std::nullopt;
    const std::optional<QString> pass =
        f.Password && item.CanReadPass() ? Replaced(item.GetPass(), text, replacement, cs) : std::nullopt;
    const std::optional<QString> url = f.URL ? Replaced(item.GetURL(), text, replacement, cs) : std::nullopt;
    const std::optional<QString> comment =
        f.Comments ? Replaced(item.GetComment(), text, replacement, cs) : std::nullopt;
    struct TFieldChange
    {
        // Points into the item's own field list and is used again after AddToHistory and the
        // setters below, so nothing in between may rebuild that list.
        TPswField* Field;
        std::optional<QString> Name;
        std::optional<QString> Value;
    };
    std::vector<TFieldChange> fields;
    if (f.CustomFields) {
        const bool names = NamesCount(item);
        const bool valuesLocked = ValuesLocked(item);
        for (TPswField& field : item.GetFields()) {
            TFieldChange change{&field, names ? Replaced(field.Name, text, replacement, cs) : std::nullopt,
                                valuesLocked ? std::nullopt : Replaced(field.GetValue(), text, replacement, cs)};
            if (change.Name || change.Value)
                fields.push_back(std::move(change));
        }
    }
    if (!title && !login && !pass && !url && !comment && fields.empty())
        return TReplaceResult::Unchanged;

    // The entry's own setting wins: 1 keeps history, 0 does not, and another value follows the
    // database, which may be null. This must run before the first setter, or the history would
    // receive the new values.
    const TPassFile* database = item.PassFile();
    if (item.KeepHistory == 1 || (database && database->KeepHistory && item.KeepHistory != 0))
        item.AddToHistory(item.HistoryItems());
    if (title)
        item.ID = *title;
    if (login)
        item.SetLogin(*login);
    if (pass)
        item.SetPass(*pass);
    if (url)
        item.SetURL(*url);
    if (comment)
        item.SetComment(*comment);
    for (const TFieldChange& change : fields) {
        if (change.Name)
            change.Field->Name = *change.Name;
        if (change.Value)
            change.Field->SetValue(*change.Value);
    }
    // One reading of the clock for both stamps, so that they are equal.
    const TDateTime now = Now();
    item.SetCDate(now);
    item.LastAccessed = now;
    SetItemAuthor(serverUser, item);
    return TReplaceResult::Changed;
}

} // namespace sv
