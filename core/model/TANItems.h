#pragma once

#include "core/common/DateTimes.h"
#include "core/common/OwnedList.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>

namespace sv {

// One transaction number of an entry's TAN list.
class TTANItem
{
public:
    QString SNumber;
    // The TAN in its protected form, always under the string cipher.
    QString Value;
    // Below 1: not yet used.
    TDateTime Used = 0;
    // Fixed-point currency: ten-thousandths.
    std::int64_t Amount = 0;
    QString Comment;
    QString CCode;

    QString GetValue() const;
    void SetValue(const QString& plain);

    // Copies all six properties, Value in its protected form.
    void AssignTo(TTANItem& target) const;
    void Assign(const TTANItem& source) { source.AssignTo(*this); }
};

// An entry's TAN list. The active TAN is always one of the list's own TANs or none: removing it
// from the list makes none active.
class TTANItems
{
public:
    using const_iterator = TOwnedList<TTANItem>::const_iterator;

    qsizetype Count() const noexcept { return m_items.Count(); }
    bool IsEmpty() const noexcept { return m_items.IsEmpty(); }
    TTANItem* GetItems(qsizetype index) const { return m_items[index]; }
    TTANItem* operator[](qsizetype index) const { return m_items[index]; }
    void SetItems(qsizetype index, const TTANItem& item) { m_items[index]->Assign(item); }
    qsizetype IndexOf(const TTANItem* item) const noexcept { return m_items.IndexOf(item); }
    const_iterator begin() const noexcept { return m_items.begin(); }
    const_iterator end() const noexcept { return m_items.end(); }

    // Appends a TAN numbered GetLastNumber().
    TTANItem* Add();
    // Appends a TAN without a number, for readers that set every property (Add's numbering looks
    // at the whole list each time).
    TTANItem* AddUnnumbered() { return m_items.Append(std::make_unique<TTANItem>()); }
    void Delete(qsizetype index);
    void Move(qsizetype from, qsizetype to) { m_items.Move(from, to); }
    void Clear() noexcept;

    // A deep copy; the copy's active TAN is the one at the same position.
    void Assign(const TTANItems& source);

    // The text of m + 1, m being the greatest of the count and the serial numbers read as whole
    // numbers (unreadable ones count as 0).
    QString GetLastNumber() const;
    // The first TAN whose serial number matches, ignoring ASCII case.
    TTANItem* Find(QStringView sNumber) const;
    // The first TAN not yet used.
    TTANItem* GetFirstTAN() const;
    // The active TAN while it is unused, else GetFirstTAN().
    TTANItem* GetActiveTAN() const;
    // Only a TAN of this list can become active; anything else makes none active.
    void SetActiveTAN(TTANItem* item) noexcept;
    TTANItem* ActiveTAN() const noexcept { return m_activeTAN; }
    // False when a TAN of the list has this plain value, ignoring ASCII case.
    bool IsUnique(QStringView plainValue) const;

private:
    TOwnedList<TTANItem> m_items;
    TTANItem* m_activeTAN = nullptr;
};

} // namespace sv
