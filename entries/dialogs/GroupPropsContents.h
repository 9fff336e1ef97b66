#pragma once

#include "core/common/DateTimes.h"

#include <QString>
#include <QStringList>

namespace sv {

class TInfo2Item;

// Which of a folder's properties go on to everything inside it.
struct TPassOnFlags
{
    bool Category = false;
    bool Tags = false;
    bool Importance = false;
    bool Expiry = false;

    bool Any() const noexcept { return Category || Tags || Importance || Expiry; }
};

// The values the folder dialog is about to store: the box texts, the importance index (-1: none
// selected) and the expiry value (2147483647.0: never).
struct TFolderValues
{
    QString Category;
    QString Tags;
    int Importance = -1;
    double Expiry = 0;
};

// What differs from the folder's stored values (texts ignoring case), with the names of the changed
// parameters in that order; nothing for a folder without sub-items.
struct TPassOnDecision
{
    TPassOnFlags Flags;
    QStringList Parameters;
};
TPassOnDecision ChangedForContents(const TInfo2Item& folder, const TFolderValues& values);

// Copies the flagged properties of the folder onto every item below it that may be modified; the walk
// goes into every sub-folder, whether the folder itself may be modified or not.
void PassOnToContents(const TInfo2Item& folder, const TPassOnFlags& flags);

// Folders, entries and entries expired by the day number today anywhere below the folder; the folder
// itself is not counted.
struct TFolderContents
{
    int Folders = 0;
    int Passwords = 0;
    int Expired = 0;
};
TFolderContents CountFolderContents(const TInfo2Item& folder, TDateTime today);

} // namespace sv
