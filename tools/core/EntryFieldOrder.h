#pragma once

namespace sv {

class TInfo2Item;

// The values of an entry that the tools' lists sort by.
enum class TEntryField {
    Importance,
    Description,
    Type,
    UserName,
    URL,
    Path,
    VersionDate,
    Expiry,
    LastAccess,
    Frequency,
    AttachmentSize,
};

// Below zero when a comes before b, zero when equal: texts in the user's locale order (case-sensitive),
// the type by its number, dates and numbers by value.
int CompareEntryField(TEntryField field, const TInfo2Item& a, const TInfo2Item& b);

// A column sort: a click on the column sorted last flips the direction, any other column starts at +1.
struct TListSortState
{
    int column = 1;
    int direction = 1;

    void Click(int clicked) noexcept
    {
        direction = clicked == column ? -direction : 1;
        column = clicked;
    }
};

} // namespace sv
