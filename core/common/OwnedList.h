#pragma once

#include "core/common/Exceptions.h"

#include <QtGlobal>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace sv {

// An ordered list that owns its items, as the model's collections do: items keep their address
// while the list changes, range-for yields the items themselves, and an index out of range
// raises EListError rather than reading past the end.
template <class T>
class TOwnedList
{
    using TStorage = std::vector<std::unique_ptr<T>>;

public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;

        const_iterator() = default;
        explicit const_iterator(typename TStorage::const_iterator at) : m_at(at) {}
        T& operator*() const { return **m_at; }
        T* operator->() const { return m_at->get(); }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(m_at++); }
        bool operator==(const const_iterator&) const = default;

    private:
        typename TStorage::const_iterator m_at;
    };

    TOwnedList() = default;
    TOwnedList(const TOwnedList&) = delete;
    TOwnedList& operator=(const TOwnedList&) = delete;

    qsizetype Count() const noexcept { return static_cast<qsizetype>(m_items.size()); }
    bool IsEmpty() const noexcept { return m_items.empty(); }
    T* operator[](qsizetype index) const { return m_items.at(CheckedIndex(index)).get(); }
    qsizetype IndexOf(const T* item) const noexcept
    {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].get() == item)
                return static_cast<qsizetype>(i);
        return -1;
    }

    T* Append(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    T* InsertAt(qsizetype index, std::unique_ptr<T> item)
    {
        return m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(CheckedPosition(index)), std::move(item))
            ->get();
    }
    // Hands the item to the caller instead of destroying it.
    std::unique_ptr<T> Extract(qsizetype index)
    {
        const std::size_t at = CheckedIndex(index);
        std::unique_ptr<T> item = std::move(m_items[at]);
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at));
        return item;
    }
    // Hands every item the predicate picks to the caller, in their order, in one pass: taking many items
    // out costs no search and no shift per item.
    template <class Picked>
    std::vector<std::unique_ptr<T>> ExtractIf(Picked picked)
    {
        std::vector<std::unique_ptr<T>> taken;
        // Reserved first, so that nothing below can throw while the list has gaps.
        taken.reserve(static_cast<std::size_t>(std::count_if(
            m_items.begin(), m_items.end(), [&](const std::unique_ptr<T>& item) { return picked(*item); })));
        auto kept = m_items.begin();
        for (auto at = m_items.begin(); at != m_items.end(); ++at) {
            if (picked(**at))
                taken.push_back(std::move(*at));
            else
                *kept++ = std::move(*at);
        }
        m_items.erase(kept, m_items.end());
        return taken;
    }
    // Room for count items, grown as appending grows it, so that many calls for one more item stay linear.
    void Reserve(qsizetype count)
    {
        const auto wanted = static_cast<std::size_t>(std::max<qsizetype>(count, 0));
        if (wanted > m_items.capacity())
            m_items.reserve(std::max(wanted, 2 * m_items.capacity()));
    }
    void Delete(qsizetype index) { Extract(index); }
    void Move(qsizetype from, qsizetype to)
    {
        std::unique_ptr<T> item = Extract(from);
        InsertAt(to, std::move(item));
    }
    void Clear() noexcept { m_items.clear(); }

    const_iterator begin() const noexcept { return const_iterator(m_items.begin()); }
    const_iterator end() const noexcept { return const_iterator(m_items.end()); }

private:
    std::size_t CheckedIndex(qsizetype index) const
    {
        if (index < 0 || index >= Count())
            throw EListError(index);
        return static_cast<std::size_t>(index);
    }
    std::size_t CheckedPosition(qsizetype index) const
    {
        if (index < 0 || index > Count())
            throw EListError(index);
        return static_cast<std::size_t>(index);
    }

    TStorage m_items;
};

} // namespace sv
