#pragma once

#include "core/common/DateTimes.h"
#include "core/common/OwnedList.h"

#include <QString>
#include <QStringView>

namespace sv {

// A former master password, kept only as its unsalted SHA-1 hash.
class TMPHistoryItem
{
public:
    // 40 lower-case hexadecimal digits.
    QString Hash;
    TDateTime Created = 0;

    void AssignTo(TMPHistoryItem& target) const;
    void Assign(const TMPHistoryItem& source) { source.AssignTo(*this); }
};

// The database's master-password history, oldest first.
class TMPHistoryItems : public TOwnedList<TMPHistoryItem>
{
public:
    // Records the password, then removes the oldest items while more than limit remain (a negative
    // limit counts as 0). Returns the new item, or nullptr when the password is empty or the limit
    // left no room for it.
    TMPHistoryItem* AddNew(QStringView password, int limit);

    // SHA-1 of the password's UTF-8 bytes as 40 lower-case hexadecimal digits. The bytes are held
    // in wiping storage only.
    static QString GetHash(QStringView password);
    // The first item with this hash, ignoring case (SameTextLocale).
    TMPHistoryItem* FindByHash(QStringView hash) const;
    // When the newest password was set; 0 for an empty history.
    TDateTime GetPassAge() const;

    TMPHistoryItem* GetItem(qsizetype index) const { return (*this)[index]; }
    void SetItem(qsizetype index, const TMPHistoryItem& item) { (*this)[index]->Assign(item); }

    void Assign(const TMPHistoryItems& source);
};

} // namespace sv
