/*
 * Keeps an entry's transaction numbers, each with its secret in protected form that is turned into
 * plain text on demand. The list owns its items, and a bare pointer beside it marks the active
 * one, so deleting, clearing and assigning have to keep that pointer in step with the items.
 * Lookups scan from the front and hand out pointers into the list, which stay the list's property.
 */
#include "core/model/TANItems.h"

#include "core/common/Text.h"
#include "core/common/WipingString.h"
#include "core/crypto/StringCipher.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace sv {

QString TTANItem::GetValue() const
{
    return UnprotectString(Value);
}

void TTANItem::SetValue(const QString& plain)
{
    Value = ProtectString(plain);
}

void TTANItem::AssignTo(TTANItem& target) const
{
    target.SNumber = SNumber;
    target.Value = Value;
    target.Used = Used;
    target.Amount = Amount;
    target.Comment = Comment;
    target.CCode = CCode;
}

TTANItem* TTANItems::Add()
{
    auto item = std::make_unique<TTANItem>();
    // Numbered before it is appended, so the new item does not count itself: the first one in an
    // empty list gets 1.
    item->SNumber = GetLastNumber();
    return m_items.Append(std::move(item));
}

void TTANItems::Delete(qsizetype index)
{
    // Compared before the deletion, because afterwards the pointer would refer to an item that is
    // gone.
    if (m_items[index] == m_activeTAN)
        m_activeTAN = nullptr;
    m_items.Delete(index);
}

void TTANItems::Clear() noexcept
{
    m_activeTAN = nullptr;
    m_items.Clear();
}

void TTANItems::Assign(const TTANItems& source)
{
    // Without this, assigning a list to itself would clear the source before it could be copied.
    if (&source == this)
        return;
    Clear();
    for (const TTANItem& item : source) {
        auto copy = std::make_unique<TTANItem>();
        item.AssignTo(*copy);
        m_items.Append(std::move(copy));
    }
    // The copies have other addresses, so the active TAN is carried over by its index; a negative
    // index means none.
    const qsizetype active = source.IndexOf(source.m_activeTAN);
    m_activeTAN = active >= 0 ? m_items[active] : nullptr;
}

QString TTANItems::GetLastNumber() const
{
    // Starting from the count, three items numbered 1, 7 and "x" give 8, and three items without
    // numbers give 4.
    qint64 last = Count();
    for (const TTANItem& item : m_items) {
        bool isNumber = false;
        const qint64 number = item.SNumber.toLongLong(&isNumber, 10);
        if (isNumber)
            last = std::max(last, number);
    }
    // The greatest representable number cannot be followed.
    if (last == std::numeric_limits<qint64>::max())
        return QString::number(last);
    return QString::number(last + 1);
}

TTANItem* TTANItems::Find(QStringView sNumber) const
{
    for (TTANItem& item : m_items)
        if (SameText(item.SNumber, sNumber))
            return &item;
    return nullptr;
}

TTANItem* TTANItems::GetFirstTAN() const
{
    for (TTANItem& item : m_items)
        if (item.Used < 1)
            return &item;
    return nullptr;
}

TTANItem* TTANItems::GetActiveTAN() const
{
    if (!m_activeTAN || m_activeTAN->Used > 1)
        return GetFirstTAN();
    return m_activeTAN;
}

void TTANItems::SetActiveTAN(TTANItem* item) noexcept
{
    m_activeTAN = m_items.IndexOf(item) >= 0 ? item : nullptr;
}

bool TTANItems::IsUnique(QStringView plainValue) const
{
    for (const TTANItem& item : m_items) {
        // The protected forms are not compared with each other; each item is unprotected in turn
        // until one matches.
        const TWipingString value(item.GetValue());
        if (SameText(value, plainValue))
            return false;
    }
    return true;
}

} // namespace sv
