/*
 * Works out what a folder's property change means for the items below it. ChangedForContents
 * compares the dialog's values with the stored ones, so it has to run before the folder is
 * written. PassOnToContents copies from the folder itself, so it has to run after. Both walks, for
 * copying and for counting, recurse through SubItems.
 */
#include "entries/dialogs/GroupPropsContents.h"

#include "core/model/Expiry.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "ui/base/FormTexts.h"

namespace sv {

namespace {

QString ContentsText(const char* id, const char* english)
{
    return FormText((QByteArray("TfrmGroupProps.") + id).constData(), english);
}

// The source stays the top folder at each depth, so items under a sub-folder that refuses changes
// still get the top folder's values.
void PassOnBelow(const TInfo2Item& folder, const TInfo2Item& source, const TPassOnFlags& flags)
{
    for (TInfo2Item& item : folder.SubItems()) {
        if (item.CanModify()) {
            if (flags.Category)
                item.Category = source.Category;
            if (flags.Tags)
                item.Tags = source.Tags;
            if (flags.Importance)
                item.Importance = source.Importance;
            if (flags.Expiry)
                item.EDate = source.EDate;
        }
        if (item.IsGroup)
            PassOnBelow(item, source, flags);
    }
}

// Adds to one shared result: an entry beside a sub-folder with two entries, one of them expired,
// gives Folders 1, Passwords 3, Expired 1.
void CountBelow(const TInfo2Item& folder, TDateTime today, TFolderContents& contents)
{
    for (const TInfo2Item& item : folder.SubItems()) {
        if (item.IsGroup) {
            ++contents.Folders;
            CountBelow(item, today, contents);
        } else {
            ++contents.Passwords;
            if (IsExpiredOn(item.EDate, today))
                ++contents.Expired;
        }
    }
}

} // namespace

TPassOnDecision ChangedForContents(const TInfo2Item& folder, const TFolderValues& values)
{
    TPassOnDecision decision;
    if (folder.SubItems().Count() == 0)
        return decision;
    // Sets flag and name together, so Parameters names exactly the flags that are set.
    const auto note = [&decision](bool& flag, const char* id, const char* english) {
        flag = true;
        decision.Parameters << ContentsText(id, english);
    };
    // Retyping "bank" as "Bank" is no change here.
    if (values.Category.compare(folder.Category, Qt::CaseInsensitive) != 0)
        note(decision.Flags.Category, "IDS_6", "Category");
    if (values.Tags.compare(folder.Tags, Qt::CaseInsensitive) != 0)
        note(decision.Flags.Tags, "IDS_7", "Tags");
    if (values.Importance != folder.Importance)
        note(decision.Flags.Importance, "IDS_8", "Importance");
    if (values.Expiry != folder.EDate)
        note(decision.Flags.Expiry, "IDS_9", "Expiry date");
    return decision;
}

void PassOnToContents(const TInfo2Item& folder, const TPassOnFlags& flags)
{
    if (flags.Any())
        PassOnBelow(folder, folder, flags);
}

TFolderContents CountFolderContents(const TInfo2Item& folder, TDateTime today)
{
    TFolderContents contents;
    CountBelow(folder, today, contents);
    return contents;
}

} // namespace sv
